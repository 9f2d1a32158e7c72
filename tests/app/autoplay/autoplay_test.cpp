// The autoplay bot on the real game scene, from a fresh install, through the player's inputs.

#include "app/autoplay/autoplay.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/game_components.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

// Drives the bot over the real game scene and checks its results, the lines it prints and the
// level saved in the key store. The fixture owns the store, input and registry, and play() builds
// a new scene runner on them for one run. The store outlives each run, so a test that plays more
// than once has to wipe it to start from a fresh install again. The tests that don't use the
// fixture check the result line's format and the argument parser without a scene.
engine::component_registry game_registry() {
  engine::component_registry r;
  trackshot::register_all_components(r);
  return r;
}

class Autoplay : public testing::Test {
 protected:
  Autoplay() : keys_(engine::key_store::open(folder_.path() / "data")) {
    // The UI system keeps this pointer outside the fixture, so the destructor has to clear it
    // before registry_ is destroyed.
    engine::ui_system::set_registry(&registry_);
    services_.keys = &keys_;
    services_.input = &input_;
  }
  ~Autoplay() override { engine::ui_system::set_registry(nullptr); }

  std::vector<trackshot::autoplay_result> play(trackshot::autoplay_options options, std::uint64_t seed = 1,
                                               std::string* lines = nullptr) {
    engine::scene_runner runner(registry_, services_,
                                {TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", seed, 1.0f / 60.0f});
    std::ostringstream out;
    auto results = trackshot::autoplay(options, runner, &out);
    // The printed text is handed over only when asked for; the bot writes to the stream either
    // way.
    if (lines) *lines = out.str();
    return results;
  }

  // Declaration order matters: the constructor opens keys_ inside folder_, so the folder must be
  // built first, and it is then destroyed after the store. services_ only points at keys_ and
  // input_.
  trackshot_test::scratch_folder folder_;
  engine::component_registry registry_ = game_registry();
  engine::key_store keys_;
  engine::input_state input_;
  engine::scene_services services_;
};

TEST_F(Autoplay, WinsEachWalkingLevel) {
  struct row {
    const char* name;
    int index;
  };
  // Indexes count from zero while results count from one. Rooftops at index 2 is reported as level
  // 3, and the win saves 3, the index of the level after it.
  for (const row& r : std::vector<row>{{"Warehouse", 0}, {"Rooftops", 2}, {"Dockside", 6}}) {
    SCOPED_TRACE(r.name);
    // Without this the level saved by the previous row's win would still be there.
    keys_.delete_all();
    trackshot::autoplay_options o;
    o.level = r.index;
    o.levels = 1;
    std::string lines;
    const auto results = play(o, 1, &lines);
    // An assertion, since the lines below index results[0] and an empty vector must end the test
    // first.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].won) << lines;
    EXPECT_FALSE(results[0].timed_out);
    EXPECT_EQ(results[0].level, r.index + 1);
    EXPECT_EQ(keys_.get_int("Level"), r.index + 1) << "the win advanced the saved level";
  }
}

TEST_F(Autoplay, ALevelPastTheTenthPlaysThatVeryLevel) {
  // From the tenth level on the game plays random levels; a start level is played outright.
  for (int index : {10, 11, 12, 13}) {
    SCOPED_TRACE(index);
    keys_.delete_all();
    trackshot::autoplay_options o;
    o.level = index;
    o.levels = 1;
    std::string lines;
    const auto results = play(o, 1, &lines);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].level, index + 1);
    EXPECT_EQ(results[0].shown, index + 1);
    // rfind from position 0 is a starts-with test. For index 10 the line has to begin with level
    // 11 followed directly by the result, so there is no shown field, and winning or losing both
    // pass.
    EXPECT_EQ(lines.rfind("{\"level\": " + std::to_string(index + 1) + ", \"result\": ", 0), 0u) << lines;
  }
}

TEST(AutoplayLine, NamesTheLevelShownWhenRandomModePlaysAnother) {
  trackshot::autoplay_result r;
  r.level = 7;
  // Shown differs from level, so the line carries both; once they are equal below, the field is
  // dropped. The time 17.54 prints as 17.5, and timed_out appears only when it is true.
  r.shown = 12;
  r.won = true;
  r.game_time = 17.54;
  EXPECT_EQ(trackshot::autoplay_line(r), "{\"level\": 7, \"shown\": 12, \"result\": \"won\", \"game_time\": 17.5}");
  r.shown = 7;
  r.won = false;
  r.timed_out = true;
  EXPECT_EQ(trackshot::autoplay_line(r), "{\"level\": 7, \"result\": \"lost\", \"game_time\": 17.5, \"timed_out\": true}");
}

TEST_F(Autoplay, FreshInstallPlaysOnFromTheFirstLevelAndPrintsALinePerLevel) {
  trackshot::autoplay_options o;
  // No start level is given, so the bot begins at the saved one, which is the first level in an
  // empty store.
  o.levels = 2;
  std::string lines;
  const auto results = play(o, 1, &lines);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].won && results[1].won) << lines;
  EXPECT_EQ(results[0].level, 1);
  EXPECT_EQ(results[1].level, 2);
  std::istringstream in(lines);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, trackshot::autoplay_line(results[0]));
  EXPECT_EQ(first.rfind("{\"level\": 1, \"result\": \"won\", \"game_time\": ", 0), 0u) << first;
}

TEST_F(Autoplay, TheSameSeedPlaysTheSameGame) {
  trackshot::autoplay_options o;
  o.level = 0;
  o.levels = 1;
  const auto a = play(o, 5);
  // The first run can leave progress behind; wiping it gives both runs the same start, so equal
  // times depend on the seed alone.
  keys_.delete_all();
  const auto b = play(o, 5);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].won, b[0].won);
  EXPECT_DOUBLE_EQ(a[0].game_time, b[0].game_time);
}

TEST_F(Autoplay, APlayerWhoNeverFiresLosesTheWarehouse) {
  trackshot::autoplay_options o;
  o.fire = false;
  // Three levels are allowed, so a single result can only come from stopping early.
  o.levels = 3;
  const auto results = play(o);
  ASSERT_EQ(results.size(), 1u) << "the bot stops at the first loss";
  EXPECT_FALSE(results[0].won);
  EXPECT_FALSE(results[0].timed_out) << "the enemies wear the player down";
  EXPECT_EQ(results[0].level, 1);
  EXPECT_EQ(keys_.get_int("Level"), 0);
}

TEST_F(Autoplay, AStartLevelOutsideTheGameIsRefused) {
  trackshot::autoplay_options o;
  o.level = 99;
  EXPECT_THROW(play(o), std::invalid_argument);
}

TEST(AutoplayArguments, ParsesItsFlagsAndNamesWhatIsWrong) {
  struct row {
    std::vector<std::string> args;
    bool ok;
    // Empty means the flag was absent and the option must stay unset, which differs from an
    // explicit 0.
    std::optional<int> levels, level;
    bool fire;
    // Only a part of the message, looked for when parsing is expected to fail.
    const char* error_part;
  };
  const std::vector<row> rows{
      {{}, true, {}, {}, true, ""},
      {{"--levels", "3", "--level", "2"}, true, 3, 2, true, ""},
      {{"levels", "1", "no-fire"}, true, 1, {}, false, ""},
      {{"--levels", "0"}, false, {}, {}, true, "--levels needs a whole number of at least 1, got '0'"},
      {{"--level", "-1"}, false, {}, {}, true, "--level needs a whole number of at least 0"},
      {{"--level", "2x"}, false, {}, {}, true, "got '2x'"},
      {{"--levels"}, false, {}, {}, true, "--levels needs a value"},
      {{"--speed", "2"}, false, {}, {}, true, "does not know '--speed'"},
  };
  for (const row& r : rows) {
    trackshot::autoplay_options o;
    std::string error;
    const bool ok = trackshot::parse_autoplay_arguments(r.args, &o, &error);
    SCOPED_TRACE(testing::PrintToString(r.args));
    EXPECT_EQ(ok, r.ok) << error;
    if (!r.ok) {
      EXPECT_NE(error.find(r.error_part), std::string::npos) << error;
      // After a refusal only the message counts; the options are not compared.
      continue;
    }
    EXPECT_EQ(o.levels, r.levels);
    EXPECT_EQ(o.level, r.level);
    EXPECT_EQ(o.fire, r.fire);
  }
}

}  // namespace
