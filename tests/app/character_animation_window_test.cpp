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

// The lighting, fog and tone mapping shift the figure's colours, so the probes ask for the kind of
// colour: skin is warm (red over blue), the uniform olive (green over red and blue).
bool skin(engine::color32 c) { return c.r > c.g && c.g > c.b && c.r - c.b > 50; }
bool cloth(engine::color32 c) { return c.g > c.r && c.g > c.b + 15; }
bool gun_metal(engine::color32 c) { return std::max({c.r, c.g, c.b}) < 70; }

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

// Whether a pixel within `r` of a screen point is of the kind asked for.
template <class Kind>
bool shows(const engine::texture& t, engine::vec3 at, Kind kind, int r = 2) {
  for (int y = int(at.y) - r; y <= int(at.y) + r; ++y)
    for (int x = int(at.x) - r; x <= int(at.x) + r; ++x)
      if (x >= 0 && y >= 0 && x < t.width() && y < t.height() && kind(t.get_pixel32(x, y))) return true;
  return false;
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
  ASSERT_EQ(a[3]["value"], "run_armed");

  // Mid-sprint the thighs swing apart, away from the rest pose where they are parallel.
  const engine::quat left = engine::euler(vec(a[4]["rotation"]));
  const engine::quat right = engine::euler(vec(a[5]["rotation"]));
  EXPECT_GT(engine::angle(left, right), 20.0f);
  std::string error;
  const auto running = engine::texture::load(run_shot, &error);
  ASSERT_NE(running, nullptr) << error;
  const json& camera = a[8];
  EXPECT_TRUE(shows(*running, on_screen(camera, vec(a[6]["position"]) + engine::vec3{0, 0.1f, 0}), cloth, 3))
      << "the sprinting guard's chest is not drawn where its bone is";

  // Standing, the head is at the top of the figure; a frame after the death it has begun to
  // drop, and by the end of the death clip it lies near the floor.
  const float standing = vec(a[7]["position"]).y;
  const engine::vec3 head_centre{0, 0.13f, 0};
  const engine::vec3 standing_on_screen = on_screen(camera, vec(a[7]["position"]) + head_centre);
  EXPECT_GT(standing, 1.5f);
  EXPECT_TRUE(shows(*running, standing_on_screen, skin)) << "the standing guard's head is not drawn";
  EXPECT_LT(vec(a[12]["position"]).y, standing);
  const engine::vec3 fallen = vec(a[14]["position"]);
  const engine::vec3 feet = vec(a[15]["position"]);
  EXPECT_LT(fallen.y - feet.y, 0.6f) << "no longer upright";
  const auto dead = engine::texture::load(dead_shot, &error);
  ASSERT_NE(dead, nullptr) << error;
  const engine::vec3 where_it_stood = on_screen(a[16], feet + engine::vec3{0, standing, 0} + head_centre);
  EXPECT_FALSE(shows(*dead, where_it_stood, skin, 1)) << "a head is still drawn where the guard stood";

  // The player's gun sits inside the portrait screen, drawn where its slide is.
  const engine::vec3 slide = on_screen(a[16], vec(a[17]["position"]));
  EXPECT_GT(slide.x, 72);
  EXPECT_LT(slide.x, 648);
  EXPECT_GT(slide.y, 0);
  EXPECT_TRUE(shows(*dead, slide, gun_metal, 3)) << "no gun where the slide is";
}

}  // namespace
