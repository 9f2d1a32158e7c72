// Characters in a real window under Xvfb: a sprinting guard's legs are apart where the picture
// shows it, a guard whose life is taken falls within its death clip, the player's gun is inside
// the portrait screen, a walker's skin bends with its bones, a bodyguard's hands go up and the
// boss falls as their clips say.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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
      "object " + victim, "object #fps_camera", "object /Player/FpsCamera/Arms/Gun/Slide", "screenshot " + dead_shot,
      "object " + victim + "/Rig/hips/spine/chest/upper_arm.R/forearm.R/hand.R/Rifle", "quit"};
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), 21u) << run.errors;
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
  // Its rifle rides its hand down instead of floating where it was held.
  const engine::vec3 rifle = vec(a[19]["position"]);
  EXPECT_LT(rifle.y - feet.y, 0.8f) << "the rifle stays up after the guard fell";
  EXPECT_TRUE(shows(*dead, on_screen(a[16], rifle), gun_metal, 3)) << "the fallen rifle is not drawn";

  // The player's gun sits inside the portrait screen, drawn where its slide is.
  const engine::vec3 slide = on_screen(a[16], vec(a[17]["position"]));
  EXPECT_GT(slide.x, 72);
  EXPECT_LT(slide.x, 648);
  EXPECT_GT(slide.y, 0);
  EXPECT_TRUE(shows(*dead, slide, gun_metal, 3)) << "no gun where the slide is";
}

}  // namespace

namespace {

// The humanoid's trousers, olive under any light: green over red and over blue.
bool trousers(engine::color32 c) { return c.g > c.r && c.g > c.b + 10; }
// The boss's pale violet skin: red and blue both over green.
bool violet(engine::color32 c) { return c.r > c.g + 20 && c.b > c.g + 20; }

// One walker seen from its left side against the sky and a grey floor.
std::string walker_scene(const std::filesystem::path& dir) {
  const json scene = {
      {"objects",
       {{{"name", "Environment"}, {"components", {{{"type", "Environment"}}}}},
        {{"name", "Camera"}, {"id", "cam"}, {"position", {-3.4, 0.9, 0}}, {"rotation", {0, 90, 0}},
         {"components", {{{"type", "Camera"}, {"field_of_view", 40}}}}},
        {{"name", "Ground"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "Plane"}, {"color", "#808080ff"}}}}},
        {{"name", "Walker"},
         {"components",
          {{{"type", "Animator"}, {"states", {{{"name", "Walk"}, {"clip", "walk"}, {"length", 1}, {"loop", true}}}}}}},
         {"children", {{{"template", TRACKSHOT_SOURCE_DIR "/scenes/templates/anim/humanoid.json"}}}}}}}};
  const auto file = dir / "walker.scene.json";
  std::ofstream(file) << scene.dump();
  return file.string();
}

engine::vec3 mix(engine::vec3 a, engine::vec3 b, float t) { return a + (b - a) * t; }

TEST(CharacterAnimationWindow, AWalkersSkinBendsWithItsBonesAwayFromTheRestPose) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto shot = (dir.path() / "walk.png").string();
  const std::string hips = "/Walker/Rig/hips";
  // Half a stride in, the legs are furthest apart.
  std::vector<std::string> lines{"frames 30"};
  for (const std::string side : {"L", "R"}) {
    const std::string thigh = hips + "/thigh." + side, shin = thigh + "/shin." + side;
    lines.insert(lines.end(), {"object " + thigh, "object " + shin, "object " + shin + "/foot." + side});
  }
  lines.insert(lines.end(), {"object #cam", "screenshot " + shot, "quit"});
  const auto run = test_support::run_windowed(dir.path(), lines, 1, walker_scene(dir.path()));
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), lines.size()) << run.errors;
  const auto& a = run.answers;
  std::string error;
  const auto picture = engine::texture::load(shot, &error);
  ASSERT_NE(picture, nullptr) << error;
  const json& camera = a[7];
  for (int leg = 0; leg < 2; ++leg) {
    SCOPED_TRACE(leg == 0 ? "left leg" : "right leg");
    const engine::vec3 hip = vec(a[1 + 3 * leg]["position"]), knee = vec(a[2 + 3 * leg]["position"]),
                       ankle = vec(a[3 + 3 * leg]["position"]);
    // The skin is drawn where the posed bones are, on both sides of the knee, where the
    // vertices pulled by thigh and shin together bend round the joint.
    for (float t : {0.4f, 0.8f})
      EXPECT_TRUE(shows(*picture, on_screen(camera, mix(hip, knee, t)), trousers)) << "thigh at " << t;
    EXPECT_TRUE(shows(*picture, on_screen(camera, knee), trousers)) << "the knee";
    EXPECT_TRUE(shows(*picture, on_screen(camera, mix(knee, ankle, 0.5f)), trousers)) << "the shin";
    EXPECT_GT(std::abs(ankle.z - hip.z), 0.2f) << "the foot has swung out from under the hip";
  }
  // In the rest pose the shins hang straight below the hips: mid-stride that place, between
  // the feet, shows the floor.
  const engine::vec3 rest_shin{0, 0.24f, 0};
  EXPECT_FALSE(shows(*picture, on_screen(camera, rest_shin), trousers, 1)) << "a leg is drawn in its rest pose";
}

TEST(CharacterAnimationWindow, ABodyguardRaisesItsHandsAndTheBossFallsAsTheirClipsSay) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto guard_shot = (dir.path() / "guard.png").string();
  const auto boss_shot = (dir.path() / "boss.png").string();
  const auto boss_standing_shot = (dir.path() / "boss_standing.png").string();
  const std::string chest = "/Rig/hips/spine/chest";
  // The first guard puts its hands up as soon as it sees the player walk in.
  const std::string guard = "/Guard[0]";
  std::vector<std::string> lines{"key set Level 3", "reload", "frames 5", "call #gm GameManager.play", "frames 60",
                                 "get " + guard + " Animator.state", "object " + guard + chest + "/upper_arm.L/forearm.L/hand.L",
                                 "object " + guard + chest + "/upper_arm.R/forearm.R/hand.R", "object " + guard + chest + "/neck/head",
                                 "object #fps_camera", "screenshot " + guard_shot};
  const std::size_t boss_at = lines.size() + 5;
  const std::string head = "/Boss" + chest + "/neck/head";
  lines.insert(lines.end(), {"key set Level 4", "reload", "frames 5", "call #gm GameManager.play", "frames 20",
                             "object " + head, "object /Levels/Arcane Keep/MagicPlayer/Camera",
                             "screenshot " + boss_standing_shot,
                             "set /Boss Animator.enabled false", "frames 45", "object " + head,
                             "screenshot " + boss_shot, "quit"});
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), lines.size()) << run.errors;
  const auto& a = run.answers;
  std::string error;

  // Hands up: both hands above the guard's head, drawn where the hand bones are.
  ASSERT_EQ(a[5]["value"], "HandsUp");
  const auto guards = engine::texture::load(guard_shot, &error);
  ASSERT_NE(guards, nullptr) << error;
  const engine::vec3 top = vec(a[8]["position"]);
  for (int side = 0; side < 2; ++side) {
    const engine::vec3 hand = vec(a[6 + side]["position"]);
    EXPECT_GT(hand.y, top.y) << (side ? "right" : "left") << " hand";
    EXPECT_TRUE(shows(*guards, on_screen(a[9], hand + engine::vec3{0, 0.05f, 0}), skin, 3))
        << (side ? "right" : "left") << " raised hand not drawn";
  }

  // The boss's death clip lays it down within the clip: its head no longer where it stood.
  const engine::vec3 standing = vec(a[boss_at]["position"]), fallen = vec(a[boss_at + 5]["position"]);
  EXPECT_LT(fallen.y, standing.y - 1.0f);
  // The forehead, above the eyes and below the crown.
  const engine::vec3 face = on_screen(a[boss_at + 1], standing + engine::vec3{0, 0.45f, 0});
  const auto before = engine::texture::load(boss_standing_shot, &error);
  ASSERT_NE(before, nullptr) << error;
  EXPECT_TRUE(shows(*before, face, violet, 4)) << "the standing boss's head is not drawn";
  const auto after = engine::texture::load(boss_shot, &error);
  ASSERT_NE(after, nullptr) << error;
  EXPECT_FALSE(shows(*after, face, violet, 1)) << "the boss's head is still drawn where it stood";
}

}  // namespace
