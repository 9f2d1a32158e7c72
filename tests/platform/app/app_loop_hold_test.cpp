// The window loop's pause: a held frame is polled and drawn but not run, and does not count
// toward the frames asked for.

#include "platform/app/app_loop.hpp"

#include <gtest/gtest.h>

#include "platform/data/test_components.hpp"
#include "platform/store/key_store.hpp"

namespace {

class counting_window final : public engine::app_window {
 public:
  bool poll(engine::input_state&) override {
    ++polls;
    return true;
  }
  void draw(engine::scene&) override { ++draws; }
  bool screenshot(const std::filesystem::path&, std::string*) override { return false; }
  int polls = 0, draws = 0;
};

TEST(AppLoopHold, HeldFramesAreDrawnButNotRun) {
  const auto registry = trackshot_test::test_registry();
  auto keys = engine::key_store::in_memory();
  engine::scene_services services;
  services.keys = &keys;
  engine::scene_runner runner(registry, services,
                              {std::string(TRACKSHOT_SOURCE_DIR) + "/tests/fixtures/fields.scene.json"});
  ASSERT_TRUE(runner.load().empty());
  engine::automation driver(runner);
  counting_window window;
  engine::app_loop_settings loop;
  loop.window = &window;
  loop.frames = 3;
  int asked = 0;
  loop.hold_frame = [&asked] { return ++asked % 2 == 1; };  // held, run, held, run ...
  const engine::app_loop_report report = engine::run_app_loop(runner, driver, loop);
  EXPECT_EQ(report.frames, 3);
  EXPECT_EQ(runner.frames(), 3u);
  EXPECT_EQ(window.draws, 6) << "three frames run and three held, each drawn";
  EXPECT_EQ(window.polls, 6);
}

}  // namespace
