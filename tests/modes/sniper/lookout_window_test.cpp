// A Ridge lookout in the game's real window under Xvfb, seen through the scope: its rig holds the
// rifle up, limbs off the rest pose and drawn where its bones are, and a shot in the scope's
// centre brings it down within its death clip.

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

engine::vec3 vec(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()}; }

// Where the camera at the reported pose and field of view shows a world point on the screen.
engine::vec3 on_screen(const json& camera, float field_of_view, engine::vec3 world) {
  engine::scene s;
  engine::input_state::of(s).set_screen_size(720, 1280);
  auto& o = s.create_object("Camera");
  o.get_transform().set_position(vec(camera["position"]));
  o.get_transform().set_euler_angles(vec(camera["rotation"]));
  auto& cam = o.add_component<engine::camera>();
  cam.field_of_view = field_of_view;
  return cam.world_to_screen_point(world);
}

// Warm skin under the level's light and fog: red over green over blue.
bool skin(engine::color32 c) { return c.r > c.g && c.g > c.b && c.r - c.b > 40; }

bool shows_skin(const engine::texture& t, engine::vec3 at, int r) {
  for (int y = int(at.y) - r; y <= int(at.y) + r; ++y)
    for (int x = int(at.x) - r; x <= int(at.x) + r; ++x)
      if (x >= 0 && y >= 0 && x < t.width() && y < t.height() && skin(t.get_pixel32(x, y))) return true;
  return false;
}

TEST(LookoutOnScreen, ALookoutInTheScopeHoldsItsRifleUpAndFallsWhenShot) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  // The lookout on the crag (#rg_lookout_crag, the ninth of the level's lookouts) stands in the
  // scope's centre from the start.
  const std::string rig = "/Lookout[9]/Model/Rig";
  const std::string chest = rig + "/hips/spine/chest";
  const std::string head = chest + "/neck/head";
  const auto zoom_shot = (dir.path() / "zoom.png").string();
  const auto fallen_shot = (dir.path() / "fallen.png").string();
  const std::vector<std::string> lines{
      "key set Level 5", "key set PickedLevel 5", "reload", "frames 2", "click #start_button", "seconds 1",
      "click #scope_button", "seconds 0.6",
      "get " + rig + " ClipPlayer.clip", "object " + chest + "/upper_arm.R", "object " + chest + "/upper_arm.L",
      "object " + head, "object #fps_camera", "get #fps_camera Camera.field_of_view", "screenshot " + zoom_shot,
      "click #fire_button", "seconds 1.3",
      "object " + head, "screenshot " + fallen_shot, "quit"};
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), lines.size()) << run.errors;
  const auto& a = run.answers;
  EXPECT_EQ(a[8]["value"], "idle_armed");

  // At rest the arms hang straight; holding the rifle they are turned well away from that.
  for (int arm : {9, 10})
    EXPECT_GT(engine::angle(engine::euler(vec(a[arm]["local_rotation"])), engine::quat{1, 0, 0, 0}), 20.0f)
        << a[arm].dump();
  std::string error;
  const auto zoom = engine::texture::load(zoom_shot, &error);
  ASSERT_NE(zoom, nullptr) << error;
  const json& camera = a[12];
  const float fov = a[13]["value"].get<float>();
  const engine::vec3 standing = vec(a[11]["position"]);
  const engine::vec3 face = on_screen(camera, fov, standing + engine::vec3{0, 0.13f, 0});
  EXPECT_TRUE(shows_skin(*zoom, face, 4)) << "the lookout's face is not drawn where its head bone is";

  // Shot, it drops: a second later its head is far below where it stood, and no face is drawn there.
  const engine::vec3 fallen = vec(a[17]["position"]);
  EXPECT_LT(fallen.y, standing.y - 0.8f) << "the head stays up after the shot";
  const auto down = engine::texture::load(fallen_shot, &error);
  ASSERT_NE(down, nullptr) << error;
  EXPECT_FALSE(shows_skin(*down, face, 1)) << "a face is still drawn where the lookout stood";
}

}  // namespace
