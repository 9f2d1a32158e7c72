// The scope in the game's real window under Xvfb: the level seen at the hip, then through the
// scope (a real change of the camera's field of view, with the overlay drawn over the view), and
// a lookout shot in the scope's centre falling over as a ragdoll. The game runs a script that
// takes the pictures; the test reads them back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

constexpr int screen_w = 720;
constexpr int screen_h = 1280;

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// How much of a square around the screen's centre (half-size `r`) is near black.
double dark_share(const engine::texture& t, int cx, int cy, int r) {
  int dark = 0, all = 0;
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const engine::color32 c = t.get_pixel32(x, y);
      dark += c.r < 12 && c.g < 12 && c.b < 12;
      ++all;
    }
  return double(dark) / all;
}

// Skin-coloured pixels (the lookout's face and hands) in a window around the centre.
int skin_pixels(const engine::texture& t, int r) {
  int n = 0;
  for (int y = screen_h / 2 - r; y <= screen_h / 2 + r; ++y)
    for (int x = screen_w / 2 - r; x <= screen_w / 2 + r; ++x) {
      const engine::color32 c = t.get_pixel32(x, y);
      n += c.r > 150 && c.r > c.g + 20 && c.g > c.b + 15 && c.b > 60;
    }
  return n;
}

// Mean channel difference of two pictures in a window around the centre.
double centre_change(const engine::texture& a, const engine::texture& b, int r) {
  double sum = 0;
  int n = 0;
  for (int y = screen_h / 2 - r; y <= screen_h / 2 + r; ++y)
    for (int x = screen_w / 2 - r; x <= screen_w / 2 + r; ++x) {
      const engine::color32 p = a.get_pixel32(x, y), q = b.get_pixel32(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      n += 3;
    }
  return sum / n;
}

TEST(ScopeOnScreen, TheZoomNarrowsTheViewUnderTheOverlayAndAShotLookoutFalls) {
  if (!have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so no real window can open";
  trackshot_test::scratch_folder folder;
  const std::filesystem::path dir = folder.path();
  const auto shot = [&](const char* name) { return (dir / name).string(); };
  {
    std::ofstream script(dir / "scope.txt");
    script << "key set Level 5\nkey set PickedLevel 5\nreload\nframes 2\nclick #start_button\nseconds 1\n"
           << "screenshot " << shot("hip.png") << "\n"
           << "click #scope_button\nseconds 0.6\n"
           << "screenshot " << shot("zoom.png") << "\nseconds 0.2\n"
           << "screenshot " << shot("zoom_still.png") << "\n"
           << "click #fire_button\nseconds 1.3\n"
           << "screenshot " << shot("fallen.png") << "\nquit\n";
  }
  const std::string first_display = std::to_string(100 + ::getpid() % 800);
  const std::string cmd = "timeout 180 xvfb-run -a -n " + first_display + " -s " + quote("-screen 0 720x1280x24") +
                          " " + quote(TRACKSHOT_BINARY) + " --scene " +
                          quote(std::string(TRACKSHOT_SOURCE_DIR) + "/scenes/game.scene.json") + " --data " +
                          quote((dir / "data").string()) + " --script " + quote((dir / "scope.txt").string()) +
                          " >" + quote((dir / "out.txt").string()) + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();

  std::string error;
  const auto hip = engine::texture::load(shot("hip.png"), &error);
  const auto zoom = engine::texture::load(shot("zoom.png"), &error);
  const auto still = engine::texture::load(shot("zoom_still.png"), &error);
  const auto fallen = engine::texture::load(shot("fallen.png"), &error);
  ASSERT_TRUE(hip && zoom && still && fallen) << error;
  ASSERT_EQ(zoom->width(), screen_w);
  ASSERT_EQ(zoom->height(), screen_h);

  // The overlay: black round the scope's circle, the view inside it.
  EXPECT_LT(dark_share(*hip, 60, 1000, 20), 0.1) << "at the hip the corner shows the sky";
  EXPECT_GT(dark_share(*zoom, 60, 1000, 20), 0.95) << "through the scope the corner is the overlay's black";
  EXPECT_GT(dark_share(*zoom, 360, 1000, 30), 0.95) << "above the circle too";
  EXPECT_LT(dark_share(*zoom, 300, 700, 30), 0.2) << "inside the circle the view shows";
  // The zoom: the lookout in the centre grows about threefold across, ninefold in area.
  const int far_skin = skin_pixels(*hip, 60);
  const int near_skin = skin_pixels(*zoom, 60);
  EXPECT_GT(near_skin, 4 * std::max(far_skin, 1)) << "hip " << far_skin << ", zoomed " << near_skin;
  // The shot: the lookout standing still, then fallen.
  EXPECT_LT(centre_change(*zoom, *still, 50), 1.0);
  EXPECT_GT(centre_change(*zoom, *fallen, 50), 3.0) << "the body in the centre has fallen away";
}

}  // namespace
