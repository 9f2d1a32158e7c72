// The Arrest and Rink levels on the real game scene, from a fresh install, through the player's
// inputs: the bot wins both the same way for a seed; a shot in Arrest loses it; a player who never
// fires loses Rink to the chargers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay/aiming.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/finger.hpp"
#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "enemies/movers/HockeyEnemy.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_system.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"

namespace {

// These are the values saved under the level keys. A won run reports one more, so 10 comes back as
// 11.
constexpr int arrest_level = 10;
constexpr int rink_level = 12;

engine::component_registry game_registry() {
  engine::component_registry r;
  trackshot::register_all_components(r);
  return r;
}

// Shares the store, input and component registry between runs. Members are built in the order
// declared: the folder must come before the key store opened inside it, and it is removed after
// the store is closed.
class MoversLevels : public testing::Test {
 protected:
  MoversLevels() : keys_(engine::key_store::open(folder_.path() / "data")) {
    // The interface system keeps a pointer to this registry, so the destructor has to clear it
    // before the registry is destroyed.
    engine::ui_system::set_registry(&registry_);
    services_.keys = &keys_;
    services_.input = &input_;
  }
  ~MoversLevels() override { engine::ui_system::set_registry(nullptr); }

  engine::scene_runner::settings settings(std::uint64_t seed) const {
    // The fixed step of 1/60 s together with the seed makes a run repeatable; real frame times
    // would let two runs drift apart.
    return {TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", seed, 1.0f / 60.0f};
  }

  trackshot::autoplay_result autoplay(int level, bool fire, std::uint64_t seed = 1) {
    // Progress saved by an earlier run would change where the next one starts, so the store is
    // emptied to act like a fresh install.
    keys_.delete_all();
    engine::scene_runner runner(registry_, services_, settings(seed));
    trackshot::autoplay_options o;
    o.level = level;
    o.levels = 1;
    o.fire = fire;
    const auto results = trackshot::autoplay(o, runner, nullptr);
    EXPECT_EQ(results.size(), 1u);
    // The check above does not stop the test, so an empty list must not be indexed. The blank
    // result then fails the caller's own checks where it expects a win.
    return results.empty() ? trackshot::autoplay_result{} : results[0];
  }

  trackshot_test::scratch_folder folder_;
  engine::component_registry registry_ = game_registry();
  engine::key_store keys_;
  engine::input_state input_;
  engine::scene_services services_;
};

TEST_F(MoversLevels, TheBotWinsArrestAndRinkTheSameWayForASeed) {
  for (const int level : {arrest_level, rink_level}) {
    for (const std::uint64_t seed : {1u, 7u}) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      const auto a = autoplay(level, true, seed);
      // The second run repeats the level and seed from an emptied store with a new runner, so a
      // difference from the first would mean that something outside the seed leaks into the game.
      const auto b = autoplay(level, true, seed);
      EXPECT_TRUE(a.won);
      EXPECT_FALSE(a.timed_out);
      EXPECT_EQ(a.level, level + 1);
      EXPECT_EQ(a.won, b.won);
      EXPECT_DOUBLE_EQ(a.game_time, b.game_time);
    }
  }
}

TEST_F(MoversLevels, APlayerWhoNeverFiresLosesRinkToTheChargers) {
  keys_.delete_all();
  // Both keys are set, so the scene opens on this level without going through the menu.
  keys_.set_int("Level", rink_level);
  keys_.set_int(trackshot::GameManager::picked_level_key, rink_level);
  engine::scene_runner runner(registry_, services_, settings(1));
  // load() returns its problems, so an empty result means that the scene is ready. The manager is
  // reached through ins, which is valid only after loading.
  ASSERT_TRUE(runner.load().empty());
  trackshot::GameManager::ins->play();
  // At most 20 s of game time; if the loss has not come by then the assertion below reports it.
  for (int i = 0; i < 60 * 20 && !trackshot::GameManager::ins->LevelFailed->active_self(); ++i) runner.step();
  const trackshot::GameManager& gm = *trackshot::GameManager::ins;
  ASSERT_TRUE(gm.LevelFailed->active_self());
  EXPECT_EQ(gm.FillImage->fill_amount(), 0) << "the health ran out";
  int chargers_close = 0;
  for (const auto& h : runner.current().find_components<trackshot::HockeyEnemy>())
    if (h->Ok && engine::distance(h->get_transform().position(), h->Player->position()) < 2) ++chargers_close;
  EXPECT_GE(chargers_close, 1);
  // The same loss through the bot with firing off. It has to end as a real defeat, since a run
  // that merely timed out would also count as not won.
  const auto result = autoplay(rink_level, false);
  EXPECT_FALSE(result.won);
  EXPECT_FALSE(result.timed_out);
}

TEST_F(MoversLevels, ShootingTheSuspectLosesArrest) {
  keys_.delete_all();
  keys_.set_int("Level", arrest_level);
  keys_.set_int(trackshot::GameManager::picked_level_key, arrest_level);
  engine::scene_runner runner(registry_, services_, settings(1));
  ASSERT_TRUE(runner.load().empty());
  engine::scene& s = runner.current();
  trackshot::GameManager& gm = *trackshot::GameManager::ins;
  gm.play();
  // Walk to the end of the street, where the arrest control shows.
  for (int i = 0; i < 60 * 15 && !gm.ArrestButton->active_in_hierarchy(); ++i) runner.step();
  ASSERT_TRUE(gm.ArrestButton->active_in_hierarchy());
  // One more second with the control showing, so the loss that follows comes from the shot and not
  // from arriving.
  for (int i = 0; i < 60; ++i) runner.step();
  // Drag the view onto the suspect's body on the look pad, which holds fire while pressed.
  engine::game_object* suspect = s.find_by_id("ar_suspect");
  ASSERT_NE(suspect, nullptr);
  trackshot::PlayerScript& player = *trackshot::PlayerScript::instance;
  const trackshot::TouchPadLook& look = trackshot::FirstPersonController::instance->TouchpadLook;
  // Aims 1.2 above the suspect's feet. The point is worked out once, so it does not follow the
  // suspect if it moves.
  const engine::vec3 torso = suspect->get_transform().position() + engine::vec3{0, 1.2f, 0};
  trackshot::autoplay_bot::finger finger;
  for (int i = 0; i < 120 && !gm.LevelFailed->active_self(); ++i) {
    // The drag is renewed before each step because the view turns during the step. The pad's own
    // sensitivities are passed along so that the finger's travel matches the turn needed.
    trackshot::autoplay_bot::drag_toward(finger, input_, *player.FpsCamera, torso, {look.XSensitivity, look.YSensitivity});
    runner.step();
  }
  // The finger is lifted so that the shared input is not left pressed.
  finger.lift(input_);
  EXPECT_TRUE(gm.LevelFailed->active_self());
  // The suspect's death must count as a loss alone; removing it by a shot must not also complete
  // the level.
  EXPECT_FALSE(gm.CheckLevelCompletion);
  EXPECT_TRUE(player.ShootForJustAim) << "the shot provoked the aimer";
}

TEST_F(MoversLevels, APlayerWhoNeverArrestsIsShotByTheAimer) {
  keys_.delete_all();
  keys_.set_int("Level", arrest_level);
  keys_.set_int(trackshot::GameManager::picked_level_key, arrest_level);
  engine::scene_runner runner(registry_, services_, settings(1));
  ASSERT_TRUE(runner.load().empty());
  trackshot::GameManager& gm = *trackshot::GameManager::ins;
  gm.play();
  // No input is given at all, so the hesitation at the arrest control is what provokes the aimer.
  for (int i = 0; i < 60 * 30 && !gm.LevelFailed->active_self(); ++i) runner.step();
  EXPECT_TRUE(gm.LevelFailed->active_self());
  EXPECT_TRUE(trackshot::PlayerScript::instance->ShootForJustAim);
  EXPECT_FALSE(gm.CheckLevelCompletion);
  // The loop would wait up to 30 s, but the defeat has to come within 15 s of game time, so an
  // aimer that reacts too slowly fails here.
  EXPECT_LT(runner.current().clock().time(), 15);
}

}  // namespace
