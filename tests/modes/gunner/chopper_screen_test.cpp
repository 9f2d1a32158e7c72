// The Chopper level on a real screen under Xvfb: mid-flight, with the helicopter burning, the
// gun turned onto it shows the helicopter under the cross-hair with its fires, and the
// HUD shows the countdown strip (marker and flag) and the helicopter's health bar.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

using nlohmann::json;

constexpr int screen_w = 720;
constexpr int screen_h = 1280;
constexpr double rad2deg = 57.29577951308232;

const char* const reach_level =
    "key set Level 9\nkey set PickedLevel 9\nreload\nframes 3\ncall #gm GameManager.play\nframes "
    "720\n";

bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs the game on a script and returns its answers, one JSON object per answered line.
std::vector<json> run_script(const std::filesystem::path& dir, const std::string& name,
                             const std::string& script, bool windowed) {
  const auto file = dir / (name + ".txt");
  std::ofstream(file) << script << "quit\n";
  const std::string game = std::string(TRACKSHOT_BINARY) + " --scene " + TRACKSHOT_SOURCE_DIR +
                           "/scenes/game.scene.json --data " + (dir / (name + "_data")).string() +
                           " --script " + file.string() + " 2>" +
                           (dir / (name + "_errors.txt")).string();
  // Tests run side by side: each looks for a free display from its own starting number, as two
  // xvfb-run -a started at once from the same number can both pick it.
  const std::string first_display = std::to_string(100 + ::getpid() % 800);
  const std::string cmd = windowed ? "timeout 180 xvfb-run -a -n " + first_display +
                                         " -s '-screen 0 720x1280x24' " + game
                                   : "timeout 180 " + game + " --headless";
  std::vector<json> answers;
  FILE* out = ::popen(cmd.c_str(), "r");
  if (!out) return answers;
  char line[16384];
  while (std::fgets(line, sizeof line, out)) {
    json a = json::parse(line, nullptr, false);
    if (!a.is_discarded() && a.contains("ok")) answers.push_back(a);
  }
  ::pclose(out);
  return answers;
}

// The answers to "object" lines, by object name.
std::map<std::string, json> objects(const std::vector<json>& answers) {
  std::map<std::string, json> found;
  for (const json& a : answers)
    if (a.contains("name") && a.contains("position")) found[a["name"].get<std::string>()] = a;
  return found;
}

struct box {
  int x0, y0, x1, y1;  // screen pixels from the bottom-left
};

template <class Pred>
int count_pixels(const engine::texture& t, box b, Pred pred) {
  int n = 0;
  for (int y = std::max(0, b.y0); y < std::min(t.height(), b.y1); ++y)
    for (int x = std::max(0, b.x0); x < std::min(t.width(), b.x1); ++x)
      if (pred(t.get_pixel32(x, y))) ++n;
  return n;
}

bool near(engine::color32 p, engine::color32 c, int tolerance) {
  return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
         std::abs(p.b - c.b) <= tolerance;
}

TEST(ChopperScreen, TheBurningHelicopterAndTheCountdownStripShow) {
  if (!have_xvfb_run())
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so no real window can open";
  trackshot_test::scratch_folder dir;

  // Where the helicopter is after twelve seconds of flight (the same on screen, the run being
  // the same run).
  auto seen = objects(
      run_script(dir.path(), "probe",
                 std::string(reach_level) + "object #helicopter\nobject #gun_camera\n", false));
  ASSERT_TRUE(seen.count("Helicopter") && seen.count("GunCamera"));
  const json& h = seen["Helicopter"]["position"];
  const json& c = seen["GunCamera"]["position"];
  const double dx = h[0].get<double>() - c[0].get<double>(),
               dy = h[1].get<double>() - c[1].get<double>(),
               dz = h[2].get<double>() - c[2].get<double>();
  const double yaw = std::atan2(dx, dz) * rad2deg;
  const double pitch = -std::atan2(dy, std::hypot(dx, dz)) * rad2deg;

  // The gun is turned onto it through the look (body and camera targets), its health set low
  // enough for every fire.
  const auto shot = dir.path() / "chopper.png";
  const std::string script =
      std::string(reach_level) + "set #helicopter HelicopterController.Health 15\n" +
      "set #player FirstPersonController.TouchpadLook.m_CharacterTargetRot [0, " +
      std::to_string(yaw) + ", 0]\n" +
      "set #player FirstPersonController.TouchpadLook.m_CameraTargetRot [" + std::to_string(pitch) +
      ", 0, 0]\nframes 3\nscreenshot " + shot.string() +
      "\nobject #reach_marker\nobject #reach_flag\nobject #heli_health\n";
  auto ui = objects(run_script(dir.path(), "window", script, true));
  std::string error;
  const auto picture = engine::texture::load(shot.string(), &error);
  ASSERT_NE(picture, nullptr) << error;
  ASSERT_EQ(picture->width(), screen_w);
  ASSERT_EQ(picture->height(), screen_h);
  const engine::texture& t = *picture;

  const box around_aim{screen_w / 2 - 110, screen_h / 2 - 90, screen_w / 2 + 110,
                       screen_h / 2 + 110};
  const engine::color32 sky{0x7f, 0xa6, 0xd0, 255};
  EXPECT_GT(count_pixels(t, around_aim, [&](engine::color32 p) { return !near(p, sky, 30); }), 2000)
      << "no helicopter under the cross-hair";
  EXPECT_GT(count_pixels(
                t, around_aim,
                [](engine::color32 p) { return p.r > 170 && p.g > 40 && p.g < 190 && p.b < 90; }),
            40)
      << "no fire on it";

  ASSERT_TRUE(ui.count("Marker") && ui.count("Flag") && ui.count("HeliHealth"));
  auto at = [&](const std::string& name) {
    const json& p = ui[name]["position"];
    return std::pair<int, int>{static_cast<int>(std::lround(p[0].get<double>())),
                               static_cast<int>(std::lround(p[1].get<double>()))};
  };
  const auto [mx, my] = at("Marker");
  EXPECT_TRUE(near(t.get_pixel32(mx, my), {0xff, 0xd0, 0x40, 255}, 16))
      << "the marker is not drawn on the strip";
  const auto [fx, fy] = at("Flag");
  EXPECT_GT(fx, mx + 100) << "the marker is well short of the flag after twelve of 35 seconds";
  EXPECT_GT(count_pixels(t, {fx, fy, fx + 30, fy + 25},
                         [](engine::color32 p) { return p.r > 200 && p.g < 80; }),
            50)
      << "no flag at the strip's end";
  const auto [hx, hy] = at("HeliHealth");
  EXPECT_TRUE(near(t.get_pixel32(hx - 150, hy), {0xe0, 0x2a, 0x20, 255}, 20)) << "no health bar";
}

}  // namespace
