// The script reads what components are doing now (animator state and values, a playing source,
// a kept ray hit), and a call says in its answer what it could not do.

#include <gtest/gtest.h>

#include "platform/app/automation.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/diag/log.hpp"
#include "platform/physics/stored_hit_fields.hpp"
#include "platform/time/routine.hpp"

namespace {

using nlohmann::json;

// Starts a routine when called, and keeps a ray hit as the player does.
class Starter : public engine::behaviour<Starter> {
 public:
  // Scripts address the component by this name, as in "Starter.Begin".
  static constexpr std::string_view component_name = "Starter";
  engine::stored_hit hit;
  // Publishes the method under a name, which is what lets a script's call line reach it.
  static void describe(engine::operations<Starter>& ops) { ops.add("Begin", &Starter::Begin); }
  void Begin() { start_routine(wait_a_bit()); }
  // Offers the hit to script reads such as "get /Walker Starter.hit", including its parts by a
  // longer path.
  void live_fields(engine::field_visitor& v) override { engine::visit_stored_hit(v, "hit", hit); }

 private:
  engine::routine wait_a_bit() { co_await engine::wait_seconds(1); }
};

// Runs script lines against a scene fixture. The registry must know the built-in components and
// Starter before the scene loads, and the driver needs the runner, so both are created in the
// constructor body through pointers. Destruction goes in reverse: driver, runner, registry.
class AutomationLive : public testing::Test {
 protected:
  AutomationLive() {
    engine::register_builtin_components(registry_);
    registry_.add<Starter>();
    runner_ = std::make_unique<engine::scene_runner>(
        registry_, engine::scene_services{},
        engine::scene_runner::settings{std::string(TRACKSHOT_SOURCE_DIR) + "/tests/fixtures/live.scene.json"});
    const auto errors = runner_->load();
    EXPECT_TRUE(errors.empty()) << engine::describe_load_errors(errors);
    driver_ = std::make_unique<engine::automation>(*runner_);
  }
  // Runs a line that must succeed and hands back its answer. It prints the line and the whole
  // answer on failure.
  json ok(std::string_view line) {
    json a = driver_->run_line(line);
    EXPECT_EQ(a.value("ok", false), true) << line << " -> " << a.dump();
    return a;
  }

  engine::component_registry registry_;
  std::unique_ptr<engine::scene_runner> runner_;
  std::unique_ptr<engine::automation> driver_;
};

TEST_F(AutomationLive, AnimatorShowsItsCurrentStateAndValuesNotItsSetUp) {
  ok("frames 1");
  EXPECT_EQ(ok("get /Walker Animator.state")["value"], "Idle");
  EXPECT_EQ(ok("get /Walker Animator.values")["value"], (json{{"walk", false}, {"pace", 1}}));
  ok("call /Walker Animator.set_bool walk true");
  ok("call /Walker Animator.set_float pace 2.5");
  // The calls above set the values; a frame then runs before the state is read, giving the
  // animator its chance to take the transition.
  ok("frames 1");
  EXPECT_EQ(ok("get /Walker Animator.state")["value"], "Walk");
  EXPECT_EQ(ok("get /Walker Animator.currentStates")["value"], json::array({"Walk"}));
  EXPECT_EQ(ok("get /Walker Animator.values.walk")["value"], true);
  EXPECT_EQ(ok("get /Walker Animator.values.pace")["value"], 2.5);
  // Parameters are picked by position, so 1 is the second one. Its default is still 1 although the
  // live value is now 2.5.
  EXPECT_EQ(ok("get /Walker Animator.parameters.1.default_value")["value"], 1) << "the set-up stays";
}

TEST_F(AutomationLive, AudioSourceSaysWhetherItPlays) {
  ok("frames 1");
  EXPECT_EQ(ok("get /Walker AudioSource.isPlaying")["value"], false);
  ok("call /Walker AudioSource.play");
  EXPECT_EQ(ok("get /Walker AudioSource.isPlaying")["value"], true);
  ok("call /Walker AudioSource.stop");
  EXPECT_EQ(ok("get /Walker AudioSource.isPlaying")["value"], false);
}

TEST_F(AutomationLive, AKeptRayHitReadsAsARecord) {
  ok("frames 1");
  EXPECT_EQ(ok("get /Walker Starter.hit.collider")["value"], nullptr);
  // The hit is filled in directly, with no ray cast, so the numbers read back are known exactly.
  auto& starter = *runner_->current().find("/Walker")->get_component<Starter>();
  starter.hit.point = {1, 2, 3};
  starter.hit.distance = 4;
  starter.hit.transform = &runner_->current().find("/Walker")->get_transform();
  const json hit = ok("get /Walker Starter.hit")["value"];
  EXPECT_EQ(hit["point"], json::array({1, 2, 3}));
  EXPECT_EQ(hit["distance"], 4);
  // A pointer to a transform reads as the path of its object.
  EXPECT_EQ(hit["transform"], "/Walker");
}

TEST_F(AutomationLive, ACallSaysWhenItsRoutineCouldNotStartOrItsObjectIsInactive) {
  engine::log::quiet_scope quiet;
  ok("frames 1");
  // The control case: on an enabled component of an active object the answer has no "warnings" key
  // at all.
  EXPECT_FALSE(ok("call /Walker Starter.Begin").contains("warnings"));
  ok("set /Walker Starter.enabled false");
  // The call itself still counts as ok, since the method ran; only the routine inside it was
  // refused, and that arrives as a warning.
  const json refused = ok("call /Walker Starter.Begin");
  ASSERT_EQ(refused["warnings"].size(), 1u) << refused;
  EXPECT_NE(refused["warnings"][0].get<std::string>().find("a routine could not start"), std::string::npos);
  const json asleep = ok("call /Asleep Starter.Begin");
  // An inactive object adds a warning of its own ahead of the routine's, so the order is checked
  // as well as the count.
  ASSERT_EQ(asleep["warnings"].size(), 2u) << asleep;
  EXPECT_NE(asleep["warnings"][0].get<std::string>().find("'/Asleep' is inactive"), std::string::npos);
  EXPECT_NE(asleep["warnings"][1].get<std::string>().find("a routine could not start"), std::string::npos);
}

}  // namespace
