// A run played with the mouse alone (a click on the menu's start button, then a drag with the
// left button, as in the window build) is recorded and replays to the same state.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/game_components.hpp"
#include "app/memory_services.hpp"
#include "platform/app/automation.hpp"
#include "platform/app/replay.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/services/asset_roots.hpp"
#include "platform/ui/rect_layout.hpp"

namespace {

const std::string game_scene = TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json";

// Records a scripted run, replays a recording and finds the start button. Each of these builds its
// own memory services and runner, so no saved keys or scene state pass between them; only the
// component registry and asset roots are shared.
struct mouse_rig {
  mouse_rig() : assets(engine::asset_roots({TRACKSHOT_SOURCE_DIR})) { trackshot::register_all_components(registry); }

  engine::recording record(const std::vector<std::string>& lines) {
    trackshot::memory_services memory(assets, engine::ad_fill::always);
    engine::scene_runner runner(registry, memory.services, {game_scene, 1, 1.0f / 60.0f});
    // The recorder is attached before the scene loads and is given the same seed, 1, as the
    // runner.
    engine::recorder recorder(runner, 1, {"--script", "mouse"});
    EXPECT_TRUE(runner.load().empty());
    engine::automation driver(runner);
    for (const std::string& l : lines) {
      const auto answer = driver.run_line(l);
      EXPECT_TRUE(answer.value("ok", false)) << l << " -> " << answer.dump();
    }
    // Asked after the last script line and before the recording is finished; an answer without a
    // value counts as not started.
    started = driver.run_line("get #gm GameManager.IsGameStarted").value("value", false);
    return recorder.finish();
  }

  // Seed and frame time come from the recording, since a different step length or random sequence
  // could lead to another state. The runner is handed over without being loaded here.
  engine::replay_report replay(const engine::recording& rec) {
    trackshot::memory_services memory(assets, engine::ad_fill::always);
    engine::scene_runner runner(registry, memory.services, {game_scene, rec.seed, rec.frame_dt});
    return engine::replay(rec, runner);
  }

  // The centre of the menu's start button on screen.
  engine::vec2 start_button() {
    trackshot::memory_services memory(assets, engine::ad_fill::always);
    engine::scene_runner runner(registry, memory.services, {game_scene, 1, 1.0f / 60.0f});
    EXPECT_TRUE(runner.load().empty());
    runner.step();
    // Stays negative when no start button with a layout is found, which the test checks before
    // using the point.
    engine::vec2 at{-1, -1};
    runner.current().for_each_object([&](engine::game_object& o) {
      if (o.name() == "StartButton")
        if (auto layout = o.get_component<engine::rect_layout>()) {
          const engine::rect r = layout->screen_rect();
          // A rectangle with x 200 and width 320 has its centre at x 360.
          at = {r.x + r.w / 2, r.y + r.h / 2};
        }
    });
    return at;
  }

  engine::component_registry registry;
  engine::asset_roots assets;
  bool started = false;
};

std::string xy(engine::vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

TEST(MouseReplay, AMouseOnlyRunIsRecordedAndReplaysToTheSameState) {
  mouse_rig rig;
  const engine::vec2 button = rig.start_button();
  ASSERT_GE(button.x, 0) << "the menu has a start button";
  // The script clicks the start button, drags with the left button from (300, 500) by way of (380,
  // 560) to (420, 600), then presses the right button. Its frame commands add up to 108 frames.
  const std::vector<std::string> lines = {
      "frames 5",  "mouse move " + xy(button), "frames 1",  "mouse down left", "frames 2",
      "mouse up left", "frames 30", "mouse move 300 500", "frames 1", "mouse down left",
      "frames 1",  "mouse move 380 560", "frames 3", "mouse move 420 600", "frames 3",
      "mouse up left", "mouse down right", "frames 2", "mouse up right", "frames 60"};
  const engine::recording rec = rig.record(lines);
  ASSERT_TRUE(rig.started) << "the click on the start button started the game";

  std::size_t mouse_frames = 0, touch_frames = 0;
  for (const auto& f : rec.frames) {
    // The bool adds 0 or 1, so these count frames that carry input, not single events.
    mouse_frames += !f.mouse.empty();
    touch_frames += !f.touches.empty();
  }
  EXPECT_GT(mouse_frames, 4u);
  EXPECT_EQ(touch_frames, 0u) << "the mouse's own touch is not recorded a second time as a finger";

  std::stringstream file;
  // The recording goes through its text form and back before it is replayed, so anything lost in
  // writing or reading shows up as a mismatch.
  rec.write(file);
  std::string error;
  const auto back = engine::recording::read(file, "mouse.rec", &error);
  ASSERT_TRUE(back) << error;
  const engine::replay_report report = rig.replay(*back);
  EXPECT_TRUE(report.matched) << report.describe();
  EXPECT_EQ(report.final_hash, rec.final_hash);

  // The counter-check: with the mouse input emptied, the same recording must no longer match,
  // which shows that the match above depends on the mouse.
  engine::recording without = *back;
  for (auto& f : without.frames) f.mouse = {};
  EXPECT_FALSE(rig.replay(without).matched) << "the mouse is what played this run";
}

TEST(MouseReplay, ABadMouseButtonInAFileIsRefusedWithItsLine) {
  std::istringstream in(R"({"recording":1,"seed":1,"frame_dt":0.0166,"args":[],"keys":{},"reloads_before":0})"
                        "\n"
                        R"({"frame":1,"mouse":{"down":[7]}})"
                        "\n"
                        R"({"frame":10,"end":"0000000000000001"})"
                        "\n");
  std::string error;
  EXPECT_FALSE(engine::recording::read(in, "r.rec", &error));
  EXPECT_NE(error.find("r.rec:2: mouse button 7 is not 0, 1 or 2"), std::string::npos) << error;
}

}  // namespace
