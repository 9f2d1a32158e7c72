// The fight as a player sees it in a real window under Xvfb, at the first level's first stop: a
// miss leaves a mark on the wall, a hit flashes the marker at the cross-hair (and the kill its
// own), so does a cover wall blown apart, enemy bullets fly toward the player, and a hurt shows
// the dots toward the shooter; at Dockside a turret's bullet sparks on the armoured glass.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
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

constexpr int centre_x = 360, centre_y = 640;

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

int luminance(engine::color32 c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }
bool white_tick(engine::color32 c) { return c.r > 220 && c.g > 220 && c.b > 220; }
bool red_tick(engine::color32 c) { return c.r > 200 && c.g < 80 && c.b < 80; }
// A bullet's bright warm streak, unlike the grey-blue sky and the dark walls.
bool bullet_glow(engine::color32 c) { return c.r > 190 && c.g > 150 && c.r >= c.b + 20; }

template <class Kind>
int count_near(const engine::texture& t, int cx, int cy, int r, Kind kind) {
  int n = 0;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if (x >= 0 && y >= 0 && x < t.width() && y < t.height() && kind(t.get_pixel32(x, y))) ++n;
  return n;
}

// The four ticks of a marker sit on the diagonals `d` pixels out from the cross-hair.
template <class Kind>
bool ticks_at(const engine::texture& t, int d, Kind kind) {
  for (const int sx : {-1, 1})
    for (const int sy : {-1, 1})
      if (count_near(t, centre_x + sx * d, centre_y + sy * d, 2, kind) < 4) return false;
  return true;
}

// Pixels of the kind on the ring where the hit direction's dots go.
template <class Kind>
int on_ring(const engine::texture& t, Kind kind) {
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const float r = std::hypot(float(x - centre_x), float(y - centre_y));
      if (r > 150 && r < 250 && kind(t.get_pixel32(x, y))) ++n;
    }
  return n;
}

std::shared_ptr<engine::texture> load(const std::string& file) {
  std::string error;
  auto t = engine::texture::load(file, &error);
  EXPECT_NE(t, nullptr) << error;
  return t;
}

// The walking levels' first-play hint already told, so its box stands over none of the cues.
const std::vector<std::string> to_first_stop{"key set HintShownWalking 1", "frames 5", "click #start_button",
                                             "frames 240"};

void add(std::vector<std::string>& lines, std::initializer_list<std::string> more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

TEST(FightFeedbackWindow, AMissMarksTheWallAndHitsFlashTheMarkerThenTheKillMarker) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto shot = [&](const std::string& n) { return (dir.path() / (n + ".png")).string(); };
  std::vector<std::string> lines = to_first_stop;
  // The hall's back wall brought up to 5.5 m ahead, so its mark is plain to see.
  add(lines, {"transform /Levels/Warehouse/WallBack position [0, 2, 17]", "frames 2", "get #player PlayerScript.hit"});
  lines.push_back("screenshot " + shot("wall"));
  // Three frames of a held trigger: one shot at the wall; the sparks are gone half a second on.
  add(lines, {"set #player PlayerScript.shootnow true", "frames 3", "set #player PlayerScript.shootnow false", "frames 30"});
  lines.push_back("screenshot " + shot("marked"));
  // The wall back in its place (the guard walks off toward it) and a guard brought in front,
  // its chest at the cross-hair: 30 health, three hits.
  add(lines, {"transform /Levels/Warehouse/WallBack position [0, 3, 50.5]", "transform /Enemy[2] position [0, 0.4, 15]", "frames 2", "get #player PlayerScript.hit",
              "set #player PlayerScript.shootnow true"});
  constexpr int pictures = 30;
  for (int i = 0; i < pictures; ++i) {
    lines.push_back("frames 2");
    lines.push_back("screenshot " + shot("fire" + std::to_string(i)));
  }
  lines.push_back("quit");
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::size_t at_stop = to_first_stop.size();  // the answer to the first edit
  ASSERT_EQ(run.answers.size(), at_stop + 15 + 2 * pictures) << run.errors;
  ASSERT_EQ(run.answers[at_stop + 2]["value"]["collider"], "/Levels/Warehouse/WallBack");
  ASSERT_EQ(run.answers[at_stop + 12]["value"]["collider"], "/Enemy[2]/Torso");

  // The mark: round the cross-hair (which covers its middle) the wall has turned near black.
  const auto wall = load(shot("wall")), marked = load(shot("marked"));
  ASSERT_TRUE(wall && marked);
  int black_before = 0, black_after = 0;
  constexpr int ring_points = 24;
  for (int k = 0; k < ring_points; ++k) {
    const float a = 6.2831853f * float(k) / ring_points;
    const int x = centre_x + int(std::lround(9 * std::cos(a))), y = centre_y + int(std::lround(9 * std::sin(a)));
    black_before += luminance(wall->get_pixel32(x, y)) < 16;
    black_after += luminance(marked->get_pixel32(x, y)) < 16;
  }
  EXPECT_LT(black_before, ring_points / 3) << "the wall was dark there before the shot";
  EXPECT_GT(black_after, ring_points * 2 / 3) << "no bullet mark on the wall round the cross-hair";
  EXPECT_FALSE(ticks_at(*marked, 15, white_tick)) << "a miss showed the hit marker";

  // The hit marker first, white; once the third hit kills, the larger red one.
  std::optional<int> hit_seen, kill_seen;
  for (int i = 0; i < pictures; ++i) {
    const auto t = load(shot("fire" + std::to_string(i)));
    ASSERT_TRUE(t);
    if (!hit_seen && ticks_at(*t, 15, white_tick)) hit_seen = i;
    if (!kill_seen && ticks_at(*t, 21, red_tick)) kill_seen = i;
  }
  ASSERT_TRUE(hit_seen) << "no hit marker at the cross-hair after a hit";
  ASSERT_TRUE(kill_seen) << "no kill marker after the killing hit";
  EXPECT_LT(*hit_seen, *kill_seen);
}

TEST(FightFeedbackWindow, EnemyBulletsFlyTowardThePlayerAndAHurtPointsTowardTheShooter) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto shot = [&](const std::string& n) { return (dir.path() / (n + ".png")).string(); };
  std::vector<std::string> lines = to_first_stop;
  lines.push_back("screenshot " + shot("before"));
  // Every burst of the guards hurts, so a hurt comes soon.
  for (const char* guard : {"/Enemy[0]", "/Enemy[1]", "/Enemy[2]"})
    lines.push_back(std::string("set ") + guard + " ShootingAI.PlayerHealthReduceChecks 1");
  // The guards come out of cover and open fire a couple of seconds after the stop.
  lines.push_back("frames 120");
  constexpr int pictures = 40;
  for (int i = 0; i < pictures; ++i)
    add(lines, {"frames 3", "object /EnemyBullet", "object #fps_camera", "get #health_fill Image.fillAmount",
                "screenshot " + shot(std::to_string(i))});
  lines.push_back("quit");
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::size_t first = to_first_stop.size() + 5;
  ASSERT_EQ(run.answers.size(), first + 5 * pictures + 1) << run.errors;
  const auto before = load(shot("before"));
  ASSERT_TRUE(before);
  EXPECT_LT(on_ring(*before, red_tick), 20) << "red on the ring before any hurt";

  // A bullet just out of a gun behind cover may be hidden by the cover: one drawn where it
  // flies is enough, but every one in view must be flying at the player.
  int bullets_in_view = 0, bullets_drawn = 0;
  bool dots_seen = false;
  float fill = 1;
  for (int i = 0; i < pictures; ++i) {
    const json* a = &run.answers[first + 5 * i];
    const json& bullet = a[1];
    const json& camera = a[2];
    const float now = a[3]["value"].get<float>();
    const auto picture = load(shot(std::to_string(i)));
    ASSERT_TRUE(picture);
    if (bullet["ok"] == true) {
      const engine::vec3 at = vec(bullet["position"]);
      const engine::vec3 flight = -(engine::euler(vec(bullet["rotation"])) * engine::axis::right);
      const engine::vec3 to_player = engine::normalized(vec(camera["position"]) - at);
      const engine::vec3 p = on_screen(camera, at);
      if (p.z > 0.5f && p.x > 0 && p.x < 720 && p.y > 0 && p.y < 1280) {
        EXPECT_GT(glm::dot(flight, to_player), 0.95f) << "the bullet does not fly toward the player";
        ++bullets_in_view;
        bullets_drawn += count_near(*picture, int(p.x), int(p.y), 6, bullet_glow) > 0;
      }
    }
    // The dots show from the frame after the bar first drops.
    if (!dots_seen && now < fill - 1e-3f && on_ring(*picture, red_tick) > 40) dots_seen = true;
    if (now < fill - 1e-3f && i + 1 < pictures) {
      const auto next = load(shot(std::to_string(i + 1)));
      if (next && on_ring(*next, red_tick) > 40) dots_seen = true;
    }
    fill = now;
  }
  EXPECT_GT(bullets_in_view, 0) << "no enemy bullet in view in two seconds";
  EXPECT_GT(bullets_drawn, 0) << "no enemy bullet drawn where it flies (" << bullets_in_view << " in view)";
  EXPECT_LT(fill, 1) << "the guards never hurt the player";
  EXPECT_TRUE(dots_seen) << "no dots toward the shooter after the hurt";
}

TEST(FightFeedbackWindow, BlowingACoverWallFlashesTheHitMarker) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto shot = [&](const std::string& n) { return (dir.path() / (n + ".png")).string(); };
  std::vector<std::string> lines = to_first_stop;
  // A cover wall brought in front of the player, a brick of its middle row at the cross-hair.
  add(lines, {"transform #wh_cover_a position [0.3, 0.875, 15]", "frames 2", "get #player PlayerScript.hit",
              "screenshot " + shot("before"), "set #player PlayerScript.shootnow true"});
  constexpr int pictures = 8;
  for (int i = 0; i < pictures; ++i) add(lines, {"frames 2", "screenshot " + shot(std::to_string(i))});
  add(lines, {"get #wh_cover_a DestroyWall.IsBoom", "quit"});
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::size_t at_stop = to_first_stop.size();
  ASSERT_EQ(run.answers.size(), at_stop + 5 + 2 * pictures + 2) << run.errors;
  const std::string aimed = run.answers[at_stop + 2]["value"]["collider"].get<std::string>();
  ASSERT_NE(aimed.find("CoverWall"), std::string::npos) << aimed;
  EXPECT_EQ(run.answers[at_stop + 5 + 2 * pictures]["value"], true) << "the wall did not blow";

  const auto before = load(shot("before"));
  ASSERT_TRUE(before);
  EXPECT_FALSE(ticks_at(*before, 15, white_tick)) << "the marker showed before the shot";
  bool marked = false;
  for (int i = 0; i < pictures && !marked; ++i) {
    const auto t = load(shot(std::to_string(i)));
    ASSERT_TRUE(t);
    marked = ticks_at(*t, 15, white_tick);
  }
  EXPECT_TRUE(marked) << "no hit marker at the cross-hair when the wall blew";
}

// The turret, its own timer off, brought 12 m ahead of the player at the start of Dockside with
// its armoured glass 4.5 m ahead; one shot, stopped by the glass.
TEST(FightFeedbackWindow, ATurretsBulletSparksOnTheArmouredGlass) {
  if (!test_support::have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  trackshot_test::scratch_folder dir;
  const auto shot = [&](const std::string& n) { return (dir.path() / (n + ".png")).string(); };
  const std::string gun = "/Levels/Dockside/Turret/Gun", glass = "/Levels/Dockside/ArmouredGlass";
  std::vector<std::string> lines{"key set Level 6", "key set PickedLevel 6", "key set HintShownWalking 1", "reload",
                                 "frames 5", "call #gm GameManager.play", "set #player PlayerScript.WalkingSpeed 0",
                                 "set #dk_turret TargetShoot.enabled false", "transform #dk_turret position [0, 0, 1212]",
                                 "transform #dk_turret rotation [0, 180, 0]",
                                 "transform " + glass + " position [0, 1.1, 1204.5]", "frames 3", "object #fps_camera",
                                 "object #player", "object " + gun, "screenshot " + shot("before"),
                                 "call " + gun + " ShootingScript.Fire false"};
  const std::size_t first = lines.size();
  constexpr int pictures = 16;
  for (int i = 0; i < pictures; ++i)
    add(lines, {"frames 1", "object /EnemyBullet", "screenshot " + shot(std::to_string(i))});
  lines.push_back("quit");
  const auto run = test_support::run_windowed(dir.path(), lines);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), lines.size()) << run.errors;
  const json& camera = run.answers[first - 5];
  // The gun aims at the player's root; its shot meets the glass's far face (0.3 m thick).
  const engine::vec3 from = vec(run.answers[first - 3]["position"]), to = vec(run.answers[first - 4]["position"]);
  const float face = 1204.65f;
  const engine::vec3 stop = from + (to - from) * ((face - from.z) / (to.z - from.z));
  const engine::vec3 p = on_screen(camera, stop);
  ASSERT_GT(p.z, 0);
  const int px = int(std::lround(p.x)), py = int(std::lround(p.y));

  const auto before = load(shot("before"));
  ASSERT_TRUE(before);
  // What turned brighter round the stop than it was before the shot.
  const auto brighter = [&](const engine::texture& t) {
    int n = 0;
    for (int y = py - 16; y <= py + 16; ++y)
      for (int x = px - 16; x <= px + 16; ++x)
        n += luminance(t.get_pixel32(x, y)) > luminance(before->get_pixel32(x, y)) + 30;
    return n;
  };
  // The bullet flies for a few frames and is gone once it stops: the sparks show after that.
  int landed = -1, most_after = 0, last = 0;
  for (int i = 0; i < pictures; ++i) {
    const bool flying = run.answers[first + 3 * i + 1]["ok"] == true;
    if (!flying && landed < 0) landed = i;
    const auto t = load(shot(std::to_string(i)));
    ASSERT_TRUE(t);
    if (landed >= 0 && i < landed + 4) most_after = std::max(most_after, brighter(*t));
    if (i == pictures - 1) last = brighter(*t);
  }
  ASSERT_GE(landed, 1) << "the bullet never stopped";
  EXPECT_GT(most_after, 12) << "no spark on the glass where the bullet stopped";
  EXPECT_LT(last, 6) << "the spark did not go out";
}

}  // namespace
