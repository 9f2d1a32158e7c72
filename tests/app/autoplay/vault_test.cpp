// The autoplay bot in the Vault, from a fresh install, through the player's own inputs.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

// Plays the level at index 7 and checks that the text the bot typed equals the code the scene
// shows, and that a seed repeats its game. play() wipes the store, runs the bot, then reads both
// labels from the finished scene. The tests compare the two texts with each other, so they hold
// whatever code a seed produces.
constexpr int vault_index = 7;

class VaultAutoplay : public testing::Test {
 protected:
  VaultAutoplay() : keys_(engine::key_store::open(folder_.path() / "data")) {
    trackshot::register_all_components(registry_);
    engine::ui_system::set_registry(&registry_);
    services_.keys = &keys_;
    services_.input = &input_;
  }
  // The pointer set in the constructor must not outlive registry_.
  ~VaultAutoplay() override { engine::ui_system::set_registry(nullptr); }

  // Plays the Vault once on a fresh install; *typed gets what the entry field held at the end.
  trackshot::autoplay_result play(std::uint64_t seed, std::string* typed = nullptr, std::string* code = nullptr) {
    keys_.delete_all();
    engine::scene_runner runner(registry_, services_,
                                {TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", seed, 1.0f / 60.0f});
    trackshot::autoplay_options o;
    o.level = vault_index;
    o.levels = 1;
    std::ostringstream out;
    const auto results = trackshot::autoplay(o, runner, &out);
    EXPECT_EQ(results.size(), 1u) << out.str();
    // The labels are read after the bot stops but while the runner is still in scope, since the
    // scene is reached through it. Both ids must name objects that carry a text_label at that
    // point.
    engine::scene& s = runner.current();
    if (typed) *typed = s.find("#code_entry_text")->get_component<engine::text_label>()->get_text();
    if (code) *code = s.find("#vault_code")->get_component<engine::text_label>()->get_text();
    // The default result keeps a run without results from indexing an empty vector; the failed
    // count above has already been recorded.
    return results.empty() ? trackshot::autoplay_result{} : results[0];
  }

  trackshot_test::scratch_folder folder_;
  engine::component_registry registry_;
  engine::key_store keys_;
  engine::input_state input_;
  engine::scene_services services_;
};

TEST_F(VaultAutoplay, TheBotReadsTheUncoveredCodeTypesItAndWins) {
  // play() wipes the store each time, so the level saved by one seed's win does not reach the
  // next.
  for (std::uint64_t seed : {1u, 2u, 9u}) {
    SCOPED_TRACE(seed);
    std::string typed, code;
    const auto r = play(seed, &typed, &code);
    EXPECT_TRUE(r.won);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.level, vault_index + 1);
    EXPECT_EQ(typed, code) << "it typed what the label shows";
    EXPECT_EQ(keys_.get_int("Level"), vault_index + 1) << "the win advanced the saved level";
  }
}

TEST_F(VaultAutoplay, TheSameSeedPlaysTheSameVault) {
  const auto a = play(4);
  const auto b = play(4);
  // Both runs must win, so that matching times can't come from two runs that failed alike.
  EXPECT_TRUE(a.won && b.won);
  EXPECT_DOUBLE_EQ(a.game_time, b.game_time);
}

}  // namespace
