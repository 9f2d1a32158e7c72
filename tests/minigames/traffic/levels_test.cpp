// Corridors and Rush Hour on the real game scene, played through the player's own inputs: the
// bot wins both the same way for the same seed, a character that walks into a guard's view, or
// waits where it started, loses Corridors, and a player who never fires lets the traffic through
// in Rush Hour.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "minigames/traffic/MoveToClickPoint.hpp"
#include "minigames/traffic/MoveTruck.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

// These numbers are what the "Level" and picked-level keys hold to choose a level.
constexpr int corridors = 8;
constexpr int rush_hour = 11;

// Returns a filled registry by value, so registry_ is complete from its initialiser on, before the
// constructor body hands its address to the UI system.
engine::component_registry game_registry() {
  engine::component_registry r;
  trackshot::register_all_components(r);
  return r;
}

class TrafficLevels : public testing::Test {
 protected:
  // The key store opens inside folder_, so folder_ must be declared before keys_. The reverse
  // order of destruction then closes the runner first and removes the folder last.
  TrafficLevels() : keys_(engine::key_store::open(folder_.path() / "data")) {
    engine::ui_system::set_registry(&registry_);
    services_.keys = &keys_;
    services_.input = &input_;
  }
  ~TrafficLevels() override { engine::ui_system::set_registry(nullptr); }

  // Replaces the current runner and its scene, so scene references from an earlier call are dead
  // afterwards. The keys and the input are shared by successive runners and carry over unless a
  // caller resets them.
  engine::scene_runner& runner(std::uint64_t seed = 1) {
    runner_ = std::make_unique<engine::scene_runner>(
        registry_, services_, engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", seed, 1.0f / 60});
    return *runner_;
  }
  // Wiping the keys first keeps one game's saved progress out of the next, without which two runs
  // with the same seed could differ. The finished scene stays in runner_ for the caller to
  // inspect.
  trackshot::autoplay_result play(int level, std::uint64_t seed, bool fire = true) {
    keys_.delete_all();
    trackshot::autoplay_options o;
    o.level = level;
    o.levels = 1;
    o.fire = fire;
    o.level_time_limit = 120;
    std::ostringstream out;
    auto results = trackshot::autoplay(o, runner(seed), &out);
    EXPECT_EQ(results.size(), 1u) << out.str();
    // The size check above does not stop the function, so an empty list gives a default result
    // instead of reading front() of nothing.
    return results.empty() ? trackshot::autoplay_result{} : results.front();
  }
  // The level loaded and started as a player would see it, with no bot.
  engine::scene& start(int level) {
    // Both keys are written after the wipe and before the load. The step before play() lets the
    // scene run a frame first, and the one after it lets the started level settle.
    keys_.delete_all();
    keys_.set_int("Level", level);
    keys_.set_int(trackshot::GameManager::picked_level_key, level);
    engine::scene_runner& r = runner();
    const auto errors = r.load();
    EXPECT_TRUE(errors.empty()) << engine::describe_load_errors(errors);
    r.step();
    trackshot::GameManager::ins->play();
    r.step();
    return r.current();
  }
  void run(double seconds) {
    // The cast drops a part frame: 0.1 seconds gives 6 steps, and 0.99 gives 59. A runner must
    // exist, so start() or play() comes first.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) runner_->step();
  }
  [[nodiscard]] bool lost() const { return trackshot::GameManager::ins->LevelFailed->active_self(); }

  trackshot_test::scratch_folder folder_;
  engine::component_registry registry_ = game_registry();
  engine::key_store keys_;
  engine::input_state input_;
  engine::scene_services services_;
  std::unique_ptr<engine::scene_runner> runner_;
};

TEST_F(TrafficLevels, TheBotWinsBothLevelsTheSameWayForTheSameSeed) {
  for (const int level : {corridors, rush_hour}) {
    for (const std::uint64_t seed : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", seed " << seed);
      const auto a = play(level, seed);
      EXPECT_TRUE(a.won);
      EXPECT_FALSE(a.timed_out);
      // The level reported after a win is one above the number asked for: 9 for Corridors and 12
      // for Rush Hour.
      EXPECT_EQ(a.level, level + 1);
      const auto b = play(level, seed);
      EXPECT_EQ(b.won, a.won);
      EXPECT_DOUBLE_EQ(b.game_time, a.game_time) << "the same seed plays the same game";
    }
  }
}

TEST_F(TrafficLevels, RushHourTruckMovesStopByStopAsTheBotPressesItsControl) {
  ASSERT_TRUE(play(rush_hour, 1).won);
  // runner_ still holds the scene the bot has just won, so the truck is read in its final state.
  const auto trucks = runner_->current().find_components<trackshot::MoveTruck>();
  ASSERT_EQ(trucks.size(), 1u);
  EXPECT_GE(trucks[0]->CurrenTrack, 2) << "the truck reached its stops one press at a time";
}

TEST_F(TrafficLevels, APlayerWhoNeverFiresLetsTheTrafficThroughRushHour) {
  const auto r = play(rush_hour, 1, false);
  EXPECT_FALSE(r.won);
  // A run that merely hit the limit of 120 would also count as not won, so this check is what
  // shows a real loss.
  EXPECT_FALSE(r.timed_out) << "a car reached the end of its road";
}

TEST_F(TrafficLevels, WalkingStraightIntoAGuardsViewLosesCorridors) {
  engine::scene& s = start(corridors);
  ASSERT_TRUE(trackshot::MoveToClickPoint::instance);
  // The hall's guard walks east from its post; the tap sends the character to the far side
  // of the hall, right into its way.
  engine::game_object* level = s.find("/Levels/Corridors");
  ASSERT_NE(level, nullptr);
  // The point is given in the level's own space, so it holds wherever the level stands in the
  // scene. It goes to world space and then to screen pixels, because a tap arrives as a screen
  // position.
  const engine::vec3 into_view = level->get_transform().transform_point({4, 0, 16});
  const engine::vec3 pixel = engine::camera::main(s)->world_to_screen_point(into_view);
  input_.inject_touch(0, engine::touch_phase::began, {pixel.x, pixel.y});
  // Six frames pass between touch down and touch up. The release is only queued here and is first
  // processed in the eight-second run below.
  run(0.1);
  input_.inject_touch(0, engine::touch_phase::ended, {pixel.x, pixel.y});
  EXPECT_TRUE(trackshot::MoveToClickPoint::instance->IsMove);
  EXPECT_FALSE(lost());
  run(8);
  EXPECT_TRUE(lost()) << "the guard saw the character";
  EXPECT_FALSE(trackshot::MoveToClickPoint::instance->IsMove) << "a lost level halts the character";
}

TEST_F(TrafficLevels, APlayerWhoStaysAtTheStartIsSeenInCorridors) {
  start(corridors);
  // The early check matters: a guard who saw the character from the first moment would also pass
  // the final one.
  run(1);
  EXPECT_FALSE(lost()) << "the start room's guard faces the wall at first";
  run(8);
  EXPECT_TRUE(lost()) << "once it turns round it sees the character standing there";
}

}  // namespace
