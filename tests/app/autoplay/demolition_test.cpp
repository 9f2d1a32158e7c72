// The Demolition level played by the bot through the player's inputs, and ad panels answered
// between levels.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "platform/diag/log.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/services/local_ad_provider.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

// Plays the level at index 13, reported as level 14, and checks that it is won identically per
// seed and lost when the bot holds its fire. A last test puts an ad provider in the services and
// plays across a level break. play() wipes the key store before each run, so repeated runs within
// one test start alike, and one_level() supplies the options that tests then adjust.
constexpr int demolition = 13;

class DemolitionBot : public testing::Test {
 protected:
  DemolitionBot() : keys_(engine::key_store::open(folder_.path() / "data")) {
    trackshot::register_all_components(registry_);
    // The UI system gets the registry after the components are registered, and must drop it before
    // the fixture's members go.
    engine::ui_system::set_registry(&registry_);
    services_.keys = &keys_;
    services_.input = &input_;
  }
  ~DemolitionBot() override { engine::ui_system::set_registry(nullptr); }

  std::vector<trackshot::autoplay_result> play(trackshot::autoplay_options o, std::uint64_t seed = 1) {
    keys_.delete_all();
    engine::scene_runner runner(registry_, services_,
                                {TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", seed, 1.0f / 60.0f});
    return trackshot::autoplay(o, runner, nullptr);
  }
  static trackshot::autoplay_options one_level(int index) {
    trackshot::autoplay_options o;
    o.level = index;
    o.levels = 1;
    return o;
  }

  // Must stay above keys_, which is opened inside this folder.
  trackshot_test::scratch_folder folder_;
  engine::component_registry registry_;
  engine::key_store keys_;
  engine::input_state input_;
  engine::scene_services services_;
};

TEST_F(DemolitionBot, WinsTheSameWayEveryTimeForEachSeed) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const auto a = play(one_level(demolition), seed);
    // Runs are compared within a seed only; different seeds may take different times.
    const auto b = play(one_level(demolition), seed);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(a[0].won);
    EXPECT_FALSE(a[0].timed_out);
    EXPECT_EQ(a[0].level, demolition + 1);
    EXPECT_DOUBLE_EQ(a[0].game_time, b[0].game_time);
  }
}

TEST_F(DemolitionBot, APlayerWhoNeverFiresIsWornDownByTheLookout) {
  auto o = one_level(demolition);
  o.fire = false;
  const auto results = play(o);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].won);
  EXPECT_FALSE(results[0].timed_out) << "the wall never falls, and the lookout's fire ends the level";
}

TEST_F(DemolitionBot, TheBotClosesTheInterstitialBetweenLevelsAndPlaysOn) {
  engine::ad_provider_settings settings;
  // The ad has to finish loading before the first level ends, or there is nothing to open at the
  // break.
  settings.load_seconds = 0.5f;
  // The provider reports through the log, which is where the checks below look for its lines.
  engine::local_ad_provider ads(settings, [](std::string line) { engine::log::info(line); });
  services_.ads = &ads;
  engine::log::quiet_scope quiet;
  // Lines left by an earlier test could otherwise satisfy the checks.
  engine::log::clear();
  auto o = one_level(0);
  // The panel comes between levels, so one level would never show it.
  o.levels = 2;
  const auto results = play(o);
  // The provider is local to this test while services_ belongs to the fixture, so the pointer is
  // cleared before it dangles.
  services_.ads = nullptr;
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].won && results[1].won);
  EXPECT_TRUE(engine::log::contains("ads: trackshot/interstitial opened"));
  EXPECT_TRUE(engine::log::contains("ads: trackshot/interstitial closed"));
  EXPECT_FALSE(ads.on_screen());
}

}  // namespace
