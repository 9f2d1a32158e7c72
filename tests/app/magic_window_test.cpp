// Arcane Keep in a real window under Xvfb: a tap on a fire pickup puts its element in the magic
// player's hand, and the picture shows the joystick, the held element and the boss's health bar.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/camera.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

using nlohmann::json;

constexpr const char* player_path = "/Levels/Arcane Keep/MagicPlayer";
constexpr const char* pickup_path = "/Levels/Arcane Keep/FireSource/Pickup";

bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

int channel_distance(engine::color32 a, engine::color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The answers of a finished script run, one JSON object per line.
std::vector<json> answers(const std::filesystem::path& out) {
  std::vector<json> all;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);)
    if (json a = json::parse(line, nullptr, false); !a.is_discarded() && a.contains("ok"))
      all.push_back(a);
  return all;
}

engine::vec3 vec(const json& a) {
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

// Where the camera at the reported world pose shows a world point.
engine::vec3 on_screen(const json& camera, engine::vec3 world) {
  engine::scene s;
  auto& o = s.create_object("Camera");
  o.get_transform().set_position(vec(camera["position"]));
  o.get_transform().set_euler_angles(vec(camera["rotation"]));
  return o.add_component<engine::camera>().world_to_screen_point(world);
}

// Runs the game on a script (under Xvfb when asked) and returns its answers.
std::vector<json> run(const trackshot_test::scratch_folder& dir, const std::string& name,
                      const std::string& lines, bool window) {
  const auto script = dir.path() / (name + ".txt");
  const auto out = dir.path() / (name + ".out");
  const auto err = dir.path() / (name + ".err");
  std::ofstream(script) << lines;
  const std::string display = std::to_string(100 + ::getpid() % 800);
  const std::string game = "'" + std::string(TRACKSHOT_BINARY) + "' --scene '" +
                           TRACKSHOT_SOURCE_DIR + "/scenes/game.scene.json' --data '" +
                           (dir.path() / name).string() + "' --script '" + script.string() + "'" +
                           (window ? "" : " --headless");
  const std::string cmd =
      "timeout 120 " +
      (window ? "xvfb-run -a -n " + display + " -s '-screen 0 720x1280x24' " : std::string()) +
      game + " > '" + out.string() + "' 2>'" + err.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(err).rdbuf();
  return answers(out);
}

TEST(MagicWindow, ShowsTheJoystickAHeldElementAndTheBossHealthBar) {
  if (!have_xvfb_run())
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so no real window can open";
  trackshot_test::scratch_folder dir;
  const std::string start =
      "key set Level 4\nreload\nframes 5\ncall #gm GameManager.play\nframes 20\n";
  // Where the fire pickup left of the player shows at the level's start, as a player sees it.
  const std::vector<json> first =
      run(dir, "look",
          start + "object " + pickup_path + "\nobject " + player_path + "/Camera\nquit\n", false);
  ASSERT_GE(first.size(), 7u);
  const engine::vec3 pickup =
      on_screen(first[first.size() - 2], vec(first[first.size() - 3]["position"]));
  const int pickup_x = static_cast<int>(pickup.x);
  const int pickup_y = static_cast<int>(pickup.y);

  const auto shot = dir.path() / "keep.png";
  const std::vector<json> a =
      run(dir, "window",
          start + "touch begin 0 " + std::to_string(pickup_x) + " " + std::to_string(pickup_y) +
              "\nframes 1\ntouch end 0 " + std::to_string(pickup_x) + " " +
              std::to_string(pickup_y) + "\nframes 30\nget " + player_path +
              " MagicPlayer.canthrow\nobject " + player_path + "/Body/FireHand\nobject " +
              player_path + "/Camera\nscreenshot " + shot.string() + "\nquit\n",
          true);
  ASSERT_GE(a.size(), 13u);
  const json& holding = a[a.size() - 5];
  const json& hand = a[a.size() - 4];
  const json& camera = a[a.size() - 3];
  ASSERT_TRUE(holding.value("value", false))
      << "the tap on the pickup at (" << pickup_x << ", " << pickup_y << ") grabbed nothing";

  std::string error;
  const auto picture = engine::texture::load(shot.string(), &error);
  ASSERT_NE(picture, nullptr) << error;
  ASSERT_EQ(picture->width(), 720);
  ASSERT_EQ(picture->height(), 1280);

  // The joystick's handle rests at the middle of its pad, bottom left, light over the floor.
  const engine::color32 handle = picture->get_pixel32(170, 190);
  EXPECT_GT(std::min({handle.r, handle.g, handle.b}), 150)
      << "no joystick handle at the bottom left";

  // The element glows fire-coloured at the player's hand.
  const engine::vec3 at = on_screen(camera, vec(hand["position"]));
  int fiery = 0;
  for (int y = static_cast<int>(at.y) - 40; y < static_cast<int>(at.y) + 40; ++y)
    for (int x = static_cast<int>(at.x) - 40; x < static_cast<int>(at.x) + 40; ++x) {
      const engine::color32 p = picture->get_pixel32(std::clamp(x, 0, 719), std::clamp(y, 0, 1279));
      if (p.r > 180 && p.g > 70 && p.b < 120 && p.r > p.g + 40) ++fiery;
    }
  EXPECT_GT(fiery, 150) << "no fire ball near the hand at (" << at.x << ", " << at.y << ")";

  // The boss's bar spans the top, full and red.
  int red = 0;
  for (int x = 120; x < 600; x += 8)
    if (channel_distance(picture->get_pixel32(x, 980), {224, 48, 74, 255}) <= 24) ++red;
  EXPECT_GT(red, 50) << "the boss's health bar is not shown full under the progress bar";
}

}  // namespace
