// The first level's guards in a real window under Xvfb: a sprinting guard's legs are apart where
// the picture shows it, a guard whose life is taken falls within its death clip, and the
// player's gun is inside the portrait screen.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/scratch_folder.hpp"
#include "support/windowed_script.hpp"

namespace {

using nlohmann::json;
using test_support::channel_distance;

constexpr engine::color32 skin{0xd9, 0xa7, 0x7f, 255};
constexpr engine::color32 cloth{0x5b, 0x6b, 0x3a, 255};

engine::vec3 vec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// Where the camera at the reported world pose shows a world point on the 720 x 1280 screen.
engine::vec3 on_screen(const json& camera, engine::vec3 world) {
  engine::scene s;
  engine::input_state::of(s).set_screen_size(720, 1280);
  auto& o = s.create_object("Camera");
  o.get_transform().set_position(vec(camera["position"]));
  o.get_transform().set_euler_angles(vec(camera["rotation"]));
  return o.add_component<engine::camera>().world_to_screen_point(world);
}

// The nearest distance to `c` among the pixels within `r` of a screen point.
int nearest_like(const engine::texture& t, engine::vec3 at, engine::color32 c, int r = 2) {
  int best = 255;
  for (int y = int(at.y) - r; y <= int(at.y) + r; ++y)
    for (int x = int(at.x) - r; x <= int(at.x) + r; ++x)
      if (x >= 0 && y >= 0 && x < t.width() && y < t.height()) best = std::min(best, channel_distance(t.get_pixel32(x, y), c));
  return best;
}

TEST(CharacterAnimationWindow, ASprintingGuardsLegsAreApartAndAKilledGuardFallsWithinItsDeathClip) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const std::string runner = "/Enemy[1]/Rig/hips";  // sprints to cover at the right edge
  const std::string victim = "/Enemy[2]";             // stands in the middle
  const std::string head = victim + "/Rig/hips/spine/chest/neck/head";
  const auto run_shot = (dir.path() / "run.png").string();
  const auto dead_shot = (dir.path() / "dead.png").string();
  // The guards sprint to cover four seconds into the level.
  const std::vector<std::string> lines{
      "frames 5", "click #start_button", "frames 240", "get /Enemy[1]/Rig ClipPlayer.clip",
      "object " + runner + "/thigh.L", "object " + runner + "/thigh.R", "object " + runner + "/spine/chest",
      "object " + head, "object #fps_camera", "screenshot " + run_shot,
      // How the game takes a character's life: its animator stops.
      "set " + victim + " Animator.enabled false", "frames 1", "object " + head, "frames 44", "object " + head,
      "object " + victim, "object #fps_camera", "object /Player/FpsCamera/Arms/Gun/Slide", "screenshot " + dead_shot, "quit"};
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), 20u) << run.errors;
  const auto& a = run.answers;
  ASSERT_EQ(a[3]["value"], "run");

  // Mid-sprint the thighs swing apart, away from the rest pose where they are parallel.
  const engine::quat left = engine::euler(vec(a[4]["rotation"]));
  const engine::quat right = engine::euler(vec(a[5]["rotation"]));
  EXPECT_GT(engine::angle(left, right), 20.0f);
  std::string error;
  const auto running = engine::texture::load(run_shot, &error);
  ASSERT_NE(running, nullptr) << error;
  const json& camera = a[8];
  EXPECT_LE(nearest_like(*running, on_screen(camera, vec(a[6]["position"]) + engine::vec3{0, 0.1f, 0}), cloth, 3), 40)
      << "the sprinting guard's chest is not drawn where its bone is";

  // Standing, the head is at the top of the figure; a frame after the death it has begun to
  // drop, and by the end of the death clip it lies near the floor.
  const float standing = vec(a[7]["position"]).y;
  const engine::vec3 head_centre{0, 0.13f, 0};
  const engine::vec3 standing_on_screen = on_screen(camera, vec(a[7]["position"]) + head_centre);
  EXPECT_GT(standing, 1.5f);
  EXPECT_LE(nearest_like(*running, standing_on_screen, skin), 40) << "the standing guard's head is not drawn";
  EXPECT_LT(vec(a[12]["position"]).y, standing);
  const engine::vec3 fallen = vec(a[14]["position"]);
  const engine::vec3 feet = vec(a[15]["position"]);
  EXPECT_LT(fallen.y - feet.y, 0.6f) << "no longer upright";
  const auto dead = engine::texture::load(dead_shot, &error);
  ASSERT_NE(dead, nullptr) << error;
  const engine::vec3 where_it_stood = on_screen(a[16], feet + engine::vec3{0, standing, 0} + head_centre);
  EXPECT_GT(nearest_like(*dead, where_it_stood, skin, 1), 40) << "a head is still drawn where the guard stood";

  // The player's gun sits inside the portrait screen, drawn where its slide is.
  const engine::vec3 slide = on_screen(a[16], vec(a[17]["position"]));
  EXPECT_GT(slide.x, 72);
  EXPECT_LT(slide.x, 648);
  EXPECT_GT(slide.y, 0);
  EXPECT_LE(nearest_like(*dead, slide, {0x2b, 0x2d, 0x30, 255}, 3), 24) << "no gun where the slide is";
}

}  // namespace
