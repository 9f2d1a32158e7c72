// The workbench in the game's real window under Xvfb, used as a person would: window events go
// through the window's own queue to the panels and the 3D view.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"
#include "live_window.hpp"

namespace {

using nlohmann::json;

bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct point {
  float x = 0, y = 0;
};

point centre(const json& box) {
  return {(box[0].get<float>() + box[2].get<float>()) / 2, (box[1].get<float>() + box[3].get<float>()) / 2};
}

// A press and release of the left button at a screen point, with frames between, as a hand makes it.
void click(test_support::live_window& game, point p) {
  ASSERT_TRUE(game.run("event mouse move " + std::to_string(p.x) + " " + std::to_string(p.y))["ok"]);
  game.run("frames 2");
  ASSERT_TRUE(game.run("event mouse down left")["ok"]);
  game.run("frames 1");
  ASSERT_TRUE(game.run("event mouse up left")["ok"]);
  game.run("frames 2");
}

void type(test_support::live_window& game, const std::string& text) {
  ASSERT_TRUE(game.run("event text " + text)["ok"]);
  game.run("frames 1");
}

void press(test_support::live_window& game, const std::string& key) {
  ASSERT_TRUE(game.run("event key down " + key)["ok"]);
  game.run("frames 1");
  ASSERT_TRUE(game.run("event key up " + key)["ok"]);
  game.run("frames 2");
}

// The first enemy whose body shows in the middle of the screen, clear of the panels.
std::string enemy_in_view(test_support::live_window& game, point& at, std::string& seen) {
  const json enemies = game.run("tag Enemy");
  seen = enemies.dump();
  for (const json& path : enemies.value("objects", json::array())) {
    const json p = game.run("workbench point " + path.get<std::string>() + "/Torso");
    seen += " " + p.dump();
    if (!p.value("ok", false)) continue;
    at = {p["point"][0].get<float>(), p["point"][1].get<float>()};
    if (at.x > 40 && at.x < 680 && at.y > 520 && at.y < 900) return path.get<std::string>();
  }
  return "";
}

TEST(WorkbenchWindow, PicksAnEnemyByClickAndKillsItThroughItsHealthField) {
  if (!have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so no real window can open";
  trackshot_test::scratch_folder dir;
  test_support::live_window game(dir.path(), {"--dev"});
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.run("frames 2")["ok"]);
  ASSERT_TRUE(game.run("call #gm GameManager.play")["ok"]);
  game.run("frames 30");
  ASSERT_EQ(game.run("workbench")["open"], true) << "--dev opens the workbench";

  point at;
  std::string seen;
  const std::string enemy = enemy_in_view(game, at, seen);
  ASSERT_FALSE(enemy.empty()) << "no enemy shows in the middle of the screen: " << seen;
  const json health_before = game.run("get " + enemy + " ShootingAI.MyHealth")["value"];
  click(game, at);
  json state = game.run("workbench");
  ASSERT_EQ(state["selected"], enemy) << "the click on its body picks the enemy: " << state.dump();
  EXPECT_EQ(game.run("get " + enemy + " ShootingAI.MyHealth")["value"], health_before)
      << "a click that picks does not also shoot";

  click(game, centre(state["boxes"]["filter"]));
  type(game, "MyHealth");
  state = game.run("workbench");
  ASSERT_TRUE(state["boxes"].contains("ShootingAI.MyHealth")) << state.dump();
  click(game, centre(state["boxes"]["ShootingAI.MyHealth"]));
  type(game, "0");
  press(game, "return");

  state = game.run("workbench");
  EXPECT_FALSE(state.contains("last_error")) << state.dump();
  EXPECT_EQ(game.run("get " + enemy + " ShootingAI.MyHealth")["value"], 0);
  game.run("frames 5");
  EXPECT_EQ(game.run("get " + enemy + " ShootingAI.IsDie")["value"], true) << "the enemy dies of the edit";
  const json tagged = game.run("tag Enemy");  // kept: a loop over a temporary's member would read freed memory
  for (const json& path : tagged["objects"]) EXPECT_NE(path, enemy) << "a dead enemy is untagged";

  // The panels are drawn over the game: the window as shown differs from the game's own frame
  // where the properties panel lies, and nowhere in the open view between the panels.
  const auto shown = dir.path() / "shown.png", game_only = dir.path() / "game.png";
  ASSERT_TRUE(game.run("workbench screenshot " + shown.string())["ok"]);
  ASSERT_TRUE(game.run("screenshot " + game_only.string())["ok"]);
  game.run("frames 1");
  std::string error;
  const auto with_panels = engine::texture::load(shown.string(), &error);
  ASSERT_NE(with_panels, nullptr) << error;
  const auto without = engine::texture::load(game_only.string(), &error);
  ASSERT_NE(without, nullptr) << error;
  const auto share_differing = [&](int y0, int y1) {
    int differing = 0, all = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = 0; x < with_panels->width(); x += 2, ++all) {
        const auto a = with_panels->get_pixel32(x, y), b = without->get_pixel32(x, y);
        differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
      }
    return double(differing) / all;
  };
  const json properties = state["boxes"]["active"];
  const int panel_y = int(properties[1].get<float>()) - 60;
  EXPECT_GT(share_differing(panel_y, panel_y + 100), 0.5) << "the properties panel shows";
  EXPECT_LT(share_differing(600, 700), 0.05) << "the 3D view between the panels is the game's";

  // F1 closes it: the next click in the view is the game's again.
  press(game, "f1");
  EXPECT_EQ(game.run("workbench")["open"], false);
  game.run("quit");
}

}  // namespace
