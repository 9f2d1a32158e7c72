// The Dockside level's props on the real game scene: the barrel and the charge clear their
// groups, the crate on the track breaks as the player walks through it, and the gate holds
// its stop point until it bursts. Shots are stood in for by the Boom a player's shot calls.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "core/track/StopTrack.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "player/walking/PlayerScript.hpp"
#include "props/explosives/BreakableCrate.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace {

// The whole game scene is loaded with the stored level set to Dockside and stepped at 60 frames a
// second while the player moves along the track. Calling Boom on a wall sets off its blast; the
// tests then read the enemy count, the player's waypoint and the state of the props. The checks
// follow the track's order, since a stop point has to be released before the player can reach the
// next one.
constexpr int dockside = 6;
constexpr int gate_stop = 4;  // the gate's stop point in the track

// The runner is given pointers to the keys and the input, so it is declared after them and
// destroyed before them. Keep that order when adding members.
class DocksideProps : public testing::Test {
 protected:
  DocksideProps() {
    trackshot::register_all_components(registry_);
    engine::ui_system::set_registry(&registry_);
    // The level is chosen through the stored key, so it has to be written before the runner loads
    // the scene.
    keys_.set_int("Level", dockside);
    engine::scene_services services;
    services.keys = &keys_;
    services.input = &input_;
    runner_ = std::make_unique<engine::scene_runner>(
        registry_, services,
        engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", 1, 1.0f / 60});
    const auto errors = runner_->load();
    // A fatal assertion cannot be used in a constructor, so load errors are reported here and the
    // test body still runs.
    EXPECT_TRUE(errors.empty()) << engine::describe_load_errors(errors);
  }
  // The UI system holds a bare pointer to registry_; clearing it here, before the members are
  // destroyed, keeps it from dangling.
  ~DocksideProps() override { engine::ui_system::set_registry(nullptr); }

  engine::scene& s() { return runner_->current(); }
  trackshot::GameManager& gm() { return *trackshot::GameManager::ins; }
  trackshot::PlayerScript& player() { return *trackshot::PlayerScript::instance; }
  trackshot::DestroyWall& wall(const char* path) {
    engine::game_object* o = s().find(path);
    // A wrong path ends the test with the path in the message instead of a null dereference.
    if (!o) throw std::runtime_error(std::string("no ") + path);
    return *o->get_component<trackshot::DestroyWall>();
  }
  void run(double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) runner_->step();
  }
  // The condition is tested before each step and once more after the last, so one that already
  // holds costs no frames and one met on the final step still counts.
  bool run_until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) return true;
      runner_->step();
    }
    return done();
  }
  // The waypoint number alone is not enough, as the player may only be heading there; the track
  // must also report it as reached and as a stop.
  [[nodiscard]] bool halted_at(int waypoint) {
    return player().Counts == waypoint && player().AllTracks->TempReach && player().AllTracks->IsStopTrack;
  }

  engine::component_registry registry_;
  engine::key_store keys_ = engine::key_store::in_memory();
  engine::input_state input_;
  std::unique_ptr<engine::scene_runner> runner_;
};

TEST_F(DocksideProps, BlastsClearTheirGroupsAndTheGateHoldsItsStopUntilItBursts) {
  gm().play();
  run(1);
  ASSERT_EQ(gm().AllEnemies, 7);
  wall("/Levels/Dockside/Barrel/Staves").Boom();
  run(0.5);
  EXPECT_EQ(gm().AllEnemies, 4) << "the barrel takes the three guards around it";

  auto& crate = *s().find("/Levels/Dockside/Crate/Sensor")->get_component<trackshot::BreakableCrate>();
  ASSERT_TRUE(run_until([&] { return halted_at(gate_stop); }, 20)) << "the player reaches the gate";
  EXPECT_TRUE(crate.IsBroken) << "the crate on the track broke as the player walked through";

  trackshot::DestroyWall& gate = wall("/Levels/Dockside/Gate/CoverWall");
  // Five seconds with four enemies left and no shots fired: only the gate's own burst may move the
  // player on.
  run(5);
  EXPECT_TRUE(halted_at(gate_stop)) << "the gate holds the stop point, whatever the enemy count";
  gate.Boom();
  EXPECT_TRUE(gate.IsBoom);
  ASSERT_TRUE(run_until([&] { return player().Counts > gate_stop; }, 1)) << "the burst releases the stop";
  engine::game_object& dust = *s().find("/Levels/Dockside/Gate/Dust");
  EXPECT_TRUE(dust.active_self());
  // The pieces stay for a while after the burst, so the wait has to outlast that time before the
  // wall is found inactive.
  run(4.2);
  EXPECT_FALSE(gate.object().active_self()) << "the burst pieces are cleared away";

  ASSERT_TRUE(run_until([&] { return halted_at(gate_stop + 1); }, 10));
  wall("/Levels/Dockside/Charge/Casing").Boom();
  run(0.5);
  // The count goes from 7 to 4 with the barrel and from 4 to 2 here, so bursting the gate in
  // between took no enemies.
  EXPECT_EQ(gm().AllEnemies, 2) << "the charge takes the two guards behind it";
  EXPECT_TRUE(run_until([&] { return player().Counts > gate_stop + 1; }, 1));
}

}  // namespace
