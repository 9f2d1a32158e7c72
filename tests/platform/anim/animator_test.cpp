/*
 * Checks the animator as a state machine driven by parameters. A frame advances the normalised
 * time of the current state and may take one transition whose conditions or exit time are met,
 * while play() and rebind() change the state directly. The fixture runs the machine through scene
 * frames; the setup tests build bare animators and call advance() or the registry instead. States,
 * transitions and parameters are plain lists filled in by the test, and mistakes in them are
 * reported through the log, which the tests read back.
 */
#include "platform/anim/animator.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/diag/log.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/scene/scene.hpp"

using engine::anim_condition;
using engine::anim_condition_mode;
using engine::anim_parameter_type;
using engine::anim_transition;
using engine::animator;
using mode = anim_condition_mode;

namespace {

// Counts of frames can then be compared with exact times: four frames are 1 s, and a single one is
// half of the 0.5 s "Shoot" state.
constexpr float frame_dt = 0.25f;  // exact in binary

// Counts lines, not occurrences: a line that holds the text twice still adds one.
int count_in(const std::vector<engine::log_line>& lines, std::string_view text) {
  int n = 0;
  for (const auto& line : lines)
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

// A soldier: idles, runs while "Walk", aims by "Aim" > 0.5 into a one-off shot that returns to
// idle when it ends, reacts to "RandomHit", and dies from any state on the "Dead" trigger.
struct Animator : ::testing::Test {
  // The order of these three matters, since each is initialised from the one before it.
  engine::scene s;
  engine::game_object& body = s.create_object("Soldier");
  animator& anim = body.add_component<animator>();

  Animator() {
    // Name, clip, length in seconds, loop. The first entry is the state the machine starts in and
    // rebinds to, and one test changes states[0], so "Idle" has to stay first.
    anim.states = {
        {"Idle", "idle", 2.0f, true}, {"Run", "run", 1.0f, true},  {"Shoot", "shoot", 0.5f, false},
        {"Hit", "hit", 1.0f, false},  {"Die", "die", 1.0f, false},
    };
    auto when = [](std::string p, mode m, float th = 0) {
      return anim_condition{std::move(p), m, th};
    };
    // The order is relied on: a test erases the entry at index 3, the way from "Shoot" back to
    // "Idle". That entry has no conditions and leaves at normalised time 1, the end of the clip.
    anim.transitions = {
        {"Idle", "Run", {when("Walk", mode::if_true)}},
        {"Run", "Idle", {when("Walk", mode::if_false)}},
        {"Idle", "Shoot", {when("Aim", mode::greater, 0.5f)}},
        {"Shoot", "Idle", {}, true, 1.0f},
        {"Idle", "Hit", {when("RandomHit", mode::equals, 2)}},
        {"Hit", "Idle", {when("RandomHit", mode::equals, 100)}},
        {"Any", "Die", {when("Dead", mode::if_true)}},
    };
    // The third value is the default. "RandomHit" starts at 100, the value that leads out of
    // "Hit", so a hit lasts until the number is put back to 100.
    anim.parameters = {
        {"Walk", anim_parameter_type::boolean},
        {"Aim", anim_parameter_type::number},
        {"RandomHit", anim_parameter_type::integer, 100},
        {"Dead", anim_parameter_type::trigger},
    };
    s.start();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
};

}  // namespace

TEST_F(Animator, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
  EXPECT_FALSE(anim.get_bool("Walk"));
  EXPECT_EQ(anim.get_integer("RandomHit"), 100);
  anim.set_bool("Walk", true);
  anim.set_float("Aim", 0.25f);
  anim.set_integer("RandomHit", 3);
  EXPECT_TRUE(anim.get_bool("Walk"));
  EXPECT_FLOAT_EQ(anim.get_float("Aim"), 0.25f);
  EXPECT_EQ(anim.get_integer("RandomHit"), 3);
  EXPECT_FALSE(anim.get_bool("Never set")) << "an unknown name reads as false / 0";
  EXPECT_FALSE(anim.has_parameter("Never set"));
}

TEST_F(Animator, AParameterTheSceneDoesNotListIsKeptAndNotedOnce) {
  (void)engine::log::take_since_last_read();  // drops what came before
  // Three calls with an unlisted name, but a single line in the log; the value is stored all the
  // same.
  anim.set_bool("ShootAnim", true);
  anim.set_bool("ShootAnim", false);
  anim.set_bool("ShootAnim", true);
  EXPECT_TRUE(anim.get_bool("ShootAnim"));
  EXPECT_TRUE(anim.has_parameter("ShootAnim"));
  EXPECT_EQ(count_in(engine::log::take_since_last_read(),
                     "parameter 'ShootAnim' is not in the scene's list"),
            1);
}

TEST_F(Animator, TimeAdvancesWithGameTimeTimesTheSpeeds) {
  struct row {
    const char* what;
    float animator_speed;
    float time_scale;
    float expected;  // Idle's normalised time after 4 frames (1 s of real time); Idle lasts 2 s
  };
  for (row r : {row{"plain", 1, 1, 0.5f}, row{"animator speed 2", 2, 1, 1.0f},
                row{"slow motion", 1, 0.4f, 0.2f}, row{"paused", 1, 0, 0}}) {
    SCOPED_TRACE(r.what);
    // Puts the time back to 0, so a row does not inherit what the row before it reached.
    anim.play("Idle");
    anim.speed = r.animator_speed;
    s.clock().set_time_scale(r.time_scale);
    // One second of frames over a state of 2 s gives 0.5; at animator speed 2 it gives 1.0, which
    // shows that normalised time is not wrapped to 0 when a looping state completes a round.
    frames(4);
    EXPECT_NEAR(anim.normalized_time(), r.expected, 1e-5);
  }
}

TEST_F(Animator, AStateSpeedCanFollowAFloatParameter) {
  // The state now reads its speed from the parameter, which need not be in the fixture's list.
  anim.states[0].speed_parameter = "HandSpeed";
  anim.set_float("HandSpeed", 3);
  frames(2);  // 0.5 s × 3 / 2 s
  EXPECT_NEAR(anim.normalized_time(), 0.75f, 1e-5);
}

TEST_F(Animator, PlayJumpsToAStateAtANormalisedTime) {
  anim.play("Shoot", 0, 0.5f);
  EXPECT_TRUE(anim.is_in_state("Shoot"));
  EXPECT_FLOAT_EQ(anim.normalized_time(), 0.5f);
  frames(1);  // 0.5 + 0.25 / 0.5 = 1: the exit time is reached and it returns to idle
  EXPECT_TRUE(anim.is_in_state("Idle"));
  EXPECT_FLOAT_EQ(anim.normalized_time(), 0);

  anim.play("Run");
  EXPECT_EQ(anim.current_state(), "Run");
  // Reports the clip name "run", not the state name "Run".
  EXPECT_EQ(anim.current_clips(), (std::vector<engine::anim_clip_info>{{"run", 1.0f}}));
}

TEST_F(Animator, PlayOfAnUnknownStateIsReportedAndChangesNothing) {
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();  // drops what came before
  anim.play("Run");
  anim.play("Dance");
  // "Run" exists on layer 0, but a state is looked up within the layer asked for, so layer 3 is
  // reported as well.
  anim.play("Run", 3);
  EXPECT_TRUE(anim.is_in_state("Run"));
  const auto lines = engine::log::take_since_last_read();
  EXPECT_EQ(count_in(lines, "no state 'Dance' on layer 0"), 1);
  EXPECT_EQ(count_in(lines, "no state 'Run' on layer 3"), 1);
}

TEST_F(Animator, TransitionsFollowTheParameters) {
  struct row {
    const char* what;
    std::function<void(animator&)> set;
    const char* expected;
  };
  const std::vector<row> rows = {
      {"bool on", [](animator& a) { a.set_bool("Walk", true); }, "Run"},
      {"float not above threshold", [](animator& a) { a.set_float("Aim", 0.5f); }, "Idle"},
      {"float above threshold", [](animator& a) { a.set_float("Aim", 0.6f); }, "Shoot"},
      {"integer equal", [](animator& a) { a.set_integer("RandomHit", 2); }, "Hit"},
      {"integer other", [](animator& a) { a.set_integer("RandomHit", 1); }, "Idle"},
      {"trigger from any state", [](animator& a) { a.set_trigger("Dead"); }, "Die"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    anim.rebind();
    r.set(anim);
    frames(1);
    EXPECT_EQ(anim.current_state(), r.expected);
  }
}

TEST_F(Animator, ABoolHoldsItsStateAndReleasingItGoesBack) {
  anim.set_bool("Walk", true);
  // The first frame is spent on entering "Run" at time 0; the other two add 0.25 each over a
  // length of 1 s.
  frames(3);
  EXPECT_TRUE(anim.is_in_state("Run"));
  EXPECT_FLOAT_EQ(anim.normalized_time(), 0.5f) << "Run began at 0 and ran two frames";
  anim.set_bool("Walk", false);
  frames(1);
  EXPECT_TRUE(anim.is_in_state("Idle"));
}

TEST_F(Animator, ATriggerIsConsumedByTheTransitionThatTakesIt) {
  anim.set_trigger("Dead");
  EXPECT_TRUE(anim.get_bool("Dead")) << "set until a transition uses it";
  frames(1);
  EXPECT_TRUE(anim.is_in_state("Die"));
  EXPECT_FALSE(anim.get_bool("Dead"));
  frames(2);
  EXPECT_TRUE(anim.is_in_state("Die"));
  EXPECT_FLOAT_EQ(anim.normalized_time(), 0.5f)
      << "an Any transition never re-enters its own target";

  anim.set_trigger("Dead");
  anim.reset_trigger("Dead");
  // Nothing leads out of "Die", so the state has to be set by hand before checking that the
  // withdrawn trigger does nothing.
  anim.play("Idle");
  frames(1);
  EXPECT_TRUE(anim.is_in_state("Idle"));
}

TEST_F(Animator, AnyTransitionsComeFirstAndOneTransitionIsTakenPerFrame) {
  // Both ways out of "Idle" are open in this frame. The one to "Run" stands earlier in the list,
  // yet the "Any" entry wins.
  anim.set_bool("Walk", true);
  anim.set_trigger("Dead");
  frames(1);
  EXPECT_TRUE(anim.is_in_state("Die"));

  anim.rebind();
  // Uses the same condition as the way into "Run", so both steps are open at once and would be
  // taken in one frame if transitions were chained.
  anim.transitions.push_back({"Run", "Shoot", {{"Walk", mode::if_true}}});
  anim.set_bool("Walk", true);
  frames(1);
  EXPECT_TRUE(anim.is_in_state("Run")) << "Idle -> Run now; Run -> Shoot waits for the next frame";
  frames(1);
  EXPECT_TRUE(anim.is_in_state("Shoot"));
}

TEST_F(Animator, ADisabledAnimatorFreezesButKeepsParameters) {
  anim.set_bool("Walk", true);
  frames(2);
  ASSERT_TRUE(anim.is_in_state("Run"));
  const float frozen_at = anim.normalized_time();
  anim.set_enabled(false);
  // Stored while the animator is off. The way back to "Idle" is open from here on, but it is not
  // taken until frames count again.
  anim.set_bool("Walk", false);
  frames(4);
  EXPECT_TRUE(anim.is_in_state("Run"));
  EXPECT_FLOAT_EQ(anim.normalized_time(), frozen_at);
  EXPECT_FALSE(anim.get_bool("Walk"));

  body.set_active(false);
  // Enabled again but on an inactive object: both switches must be on for time to move.
  anim.set_enabled(true);
  frames(2);
  EXPECT_FLOAT_EQ(anim.normalized_time(), frozen_at) << "an inactive object freezes it too";

  body.set_active(true);
  // A single frame is enough, because the value set while frozen is acted on at once.
  frames(1);
  EXPECT_TRUE(anim.is_in_state("Idle"));
}

TEST_F(Animator, RebindReturnsToTheStartAndTheListedDefaults) {
  anim.set_bool("Walk", true);
  anim.set_integer("RandomHit", 5);
  anim.set_bool("Unlisted", true);
  frames(2);
  // Listed parameters go back to their defaults, so "RandomHit" is 100 and not 0, while one that
  // was merely set by name is dropped altogether.
  anim.rebind();
  EXPECT_TRUE(anim.is_in_state("Idle"));
  EXPECT_FLOAT_EQ(anim.normalized_time(), 0);
  EXPECT_FALSE(anim.get_bool("Walk"));
  EXPECT_EQ(anim.get_integer("RandomHit"), 100);
  EXPECT_FALSE(anim.has_parameter("Unlisted"));
}

TEST_F(Animator, ANonLoopingClipKeepsCountingPastItsEnd) {
  anim.transitions.erase(anim.transitions.begin() + 3);  // Shoot no longer returns to Idle
  anim.play("Shoot");
  // One second over a length of 0.5 s reads 2.0: the time is neither held at 1 nor wrapped.
  frames(4);
  EXPECT_TRUE(anim.is_in_state("Shoot"));
  EXPECT_FLOAT_EQ(anim.normalized_time(), 2.0f);
}

TEST_F(Animator, CopiesStartAfreshInTheirFirstState) {
  anim.play("Run");
  // The lists are copied but the running state is not: the original is in "Run" while the copy
  // begins in "Idle".
  auto& copy = s.instantiate(body);
  auto c = copy.get_component<animator>();
  EXPECT_TRUE(c->is_in_state("Idle"));
  EXPECT_EQ(c->states.size(), anim.states.size());
}

TEST(AnimatorSetup, MistakesInTheSceneAreReportedOnce) {
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();  // drops what came before
  engine::scene s;
  auto& o = s.create_object("Door");
  auto& a = o.add_component<animator>();
  a.states = {{"Closed", "", 1, false}, {"Open", "open", 1, false}};
  // Three different mistakes: a target that does not exist, a source that does not exist, and a
  // transition with nothing to wait for. The last would fire at once if an empty condition list
  // counted as met.
  a.transitions = {{"Closed", "Opn", {{"open", mode::if_true}}},
                   {"Shut", "Open", {{"open", mode::if_true}}},
                   {"Closed", "Open", {}}};
  // The scene is never started here; the reports are in the log by the time this call returns.
  EXPECT_TRUE(a.current_clips().empty()) << "a state without a clip shows nothing";
  const auto lines = engine::log::take_since_last_read();
  auto has = [&](std::string_view t) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const auto& l) { return l.text.find(t) != std::string::npos; });
  };
  EXPECT_TRUE(
      has("Animator on '/Door': transition from 'Closed' to 'Opn' goes to no state of that name"));
  EXPECT_TRUE(has("transition from 'Shut' to 'Open' leaves no state of that name"));
  EXPECT_TRUE(has("transition from 'Closed' to 'Open' has neither conditions nor an exit time"));
  a.advance(1);
  EXPECT_TRUE(a.is_in_state("Closed")) << "faulty transitions are never taken";
}

TEST(AnimatorSetup, LayersRunSideBySide) {
  engine::scene s;
  auto& a = s.create_object("Arms").add_component<animator>();
  // The last three values are speed, speed parameter and layer. The highest layer used gives the
  // count, and a layer starts in its own first state, so layer 1 begins in "Aim".
  a.states = {{"Walk", "walk", 1, true},
              {"Aim", "aim", 1, true, 1, "", 1},
              {"Rest", "rest", 1, true, 1, "", 1}};
  // After the conditions come the exit-time flag, the exit time and the layer. "Any" means any
  // state of that layer, so layer 0 stays in "Walk" and keeps its time.
  a.transitions = {{"Any", "Rest", {{"Lower", mode::if_true}}, false, 1, 1}};
  EXPECT_EQ(a.layer_count(), 2);
  EXPECT_TRUE(a.is_in_state("Aim", 1));
  a.set_bool("Lower", true);
  a.advance(0.5f);
  EXPECT_TRUE(a.is_in_state("Walk", 0));
  EXPECT_FLOAT_EQ(a.normalized_time(0), 0.5f);
  EXPECT_TRUE(a.is_in_state("Rest", 1));
}

TEST(AnimatorSetup, OperationsAreRegisteredForBindingsAndScripts) {
  engine::component_registry reg;
  engine::register_anim_components(reg);
  engine::scene s;
  auto& a = s.create_object("A").add_component<animator>();
  a.states = {{"Idle", "idle", 1, true}, {"Run", "run", 1, true}};
  // Arguments travel as JSON in the order of the method's parameters; for play() that is state,
  // layer and normalised time.
  const std::vector<nlohmann::json> set_args{"Walk", true};
  engine::component_registry::invoke(reg, a, "set_bool", set_args);
  EXPECT_TRUE(a.get_bool("Walk"));
  const std::vector<nlohmann::json> play_args{"Run", 0, 0.25};
  engine::component_registry::invoke(reg, a, "play", play_args);
  EXPECT_TRUE(a.is_in_state("Run"));
  EXPECT_FLOAT_EQ(a.normalized_time(), 0.25f);
}
