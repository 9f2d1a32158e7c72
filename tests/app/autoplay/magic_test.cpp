// The autoplay bot in the magic levels, on the real game scene, through the player's inputs.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

// Plays the levels at indexes 1 and 4 and checks that the bot wins them the same way per seed, and
// loses when its fire or its shield is withheld. play() runs one level and sets the level and
// count itself, overriding those in the options passed. It leaves the key store alone, so each
// test decides what saved state a run starts from. The last test covers the shield flag in the
// argument parser.
constexpr int ember_grove = 1;
constexpr int arcane_keep = 4;

class MagicAutoplay : public testing::Test {
 protected:
  MagicAutoplay() : keys_(engine::key_store::open(folder_.path() / "data")) {
    trackshot::register_all_components(registry_);
    engine::ui_system::set_registry(&registry_);
    services_.keys = &keys_;
    services_.input = &input_;
  }
  // Clears the shared pointer while registry_ is still alive.
  ~MagicAutoplay() override { engine::ui_system::set_registry(nullptr); }

  trackshot::autoplay_result play(int index, trackshot::autoplay_options o = {},
                                  std::uint64_t seed = 1) {
    engine::scene_runner runner(
        registry_, services_, {TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", seed, 1.0f / 60.0f});
    o.level = index;
    o.levels = 1;
    std::ostringstream out;
    const auto results = trackshot::autoplay(o, runner, &out);
    // A fatal assertion can't be used in a function that returns a value, so a wrong count is
    // recorded here and an empty result falls back to a default one below.
    EXPECT_EQ(results.size(), 1u) << out.str();
    return results.empty() ? trackshot::autoplay_result{} : results[0];
  }

  trackshot_test::scratch_folder folder_;
  engine::component_registry registry_;
  engine::key_store keys_;
  engine::input_state input_;
  engine::scene_services services_;
};

TEST_F(MagicAutoplay, WinsBothMagicLevelsFromAFreshInstallTheSameWayPerSeed) {
  for (int index : {ember_grove, arcane_keep}) {
    SCOPED_TRACE(index);
    keys_.delete_all();
    const auto first = play(index, {}, 3);
    EXPECT_TRUE(first.won);
    EXPECT_FALSE(first.timed_out);
    EXPECT_EQ(first.level, index + 1);
    if (index == arcane_keep) {
      // The key counts levels from one, so index 4 is Level5.
      EXPECT_EQ(keys_.get_int("TutShownForLevel5"), 2)
          << "the first throw froze on the hint and the shield ended it";
    }
    // The first run leaves the hint marked as seen; without a wipe the replay would skip the
    // freeze and would not be the same game.
    keys_.delete_all();
    const auto again = play(index, {}, 3);
    EXPECT_EQ(again.won, first.won);
    EXPECT_DOUBLE_EQ(again.game_time, first.game_time);
  }
}

TEST_F(MagicAutoplay, APlayerWhoNeverRaisesTheShieldLosesArcaneKeep) {
  // The hint's freeze ends when the shield goes up, which this bot never does, so it is marked as
  // seen beforehand.
  keys_.set_int("TutShownForLevel5", 2);  // the hint was seen on an earlier run
  trackshot::autoplay_options o;
  o.shield = false;
  const auto r = play(arcane_keep, o);
  EXPECT_FALSE(r.won);
  // Tells a real defeat from a run that merely used up its time.
  EXPECT_FALSE(r.timed_out) << "the boss's orb reached the player";
}

TEST_F(MagicAutoplay, APlayerWhoDoesNothingIsCaughtByTheImps) {
  trackshot::autoplay_options o;
  // Only the fire is turned off; the shield option keeps its default.
  o.fire = false;
  const auto r = play(ember_grove, o);
  EXPECT_FALSE(r.won);
  EXPECT_FALSE(r.timed_out);
}

TEST(MagicAutoplayArguments, NoShieldKeepsTheFire) {
  trackshot::autoplay_options o;
  std::string error;
  ASSERT_TRUE(trackshot::parse_autoplay_arguments({"--no-shield"}, &o, &error)) << error;
  EXPECT_FALSE(o.shield);
  EXPECT_TRUE(o.fire);
}

}  // namespace
