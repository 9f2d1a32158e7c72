/*
 * Exercises routines, the coroutines a component starts and the scene resumes as its frames run.
 * The test bodies write to a shared string log around each suspension, so the log shows how far a
 * routine got, while the scene's running count shows whether it has ended. Tests start routines
 * through the component that owns them, step the scene by fixed frame times, and then change the
 * time scale, the component or its object to see which routines survive. A component must be
 * active when it starts a routine, so objects are switched off only afterwards, except where the
 * refusal itself is tested.
 */
#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "platform/scene/scene.hpp"

namespace {

// The log pointer is null until a test sets it, and the routines use it unchecked, so it must be
// set before one of them is started.
struct runner : engine::behaviour<runner> {
  static constexpr std::string_view component_name = "Runner";
  std::vector<std::string>* log = nullptr;
  // Waits before each entry, so the first tick comes one full wait after the start. With times 0
  // the body ends without suspending or logging.
  engine::routine waits(float seconds, int times) {
    for (int i = 0; i < times; ++i) {
      co_await engine::wait_seconds(seconds);
      log->push_back("tick " + std::to_string(i));
    }
  }
  engine::routine frames() {
    log->push_back("frame start");
    co_await engine::next_frame();
    log->push_back("frame 1");
    co_await engine::wait_seconds(0);
    log->push_back("frame 2");
  }
  engine::routine stops_itself() {
    log->push_back("before");
    // Called from inside one of the routines being stopped: the body still runs on to its next
    // co_await, and is not resumed after it.
    stop_all_routines();
    co_await engine::next_frame();
    log->push_back("never");
  }
  engine::routine stops_all_then_starts_another() {
    stop_all_routines();
    // Started after the stop, so the stop does not cover it and it outlives the routine that
    // started it.
    start_routine(waits(0.1f, 100));
    co_await engine::next_frame();
    log->push_back("never");
  }
  engine::routine touches_missing(engine::Ref<engine::game_object> r) {
    co_await engine::next_frame();
    // With an empty reference this access ends the routine, so the entry below is not written.
    r->set_name("x");
    log->push_back("never");
  }
};

struct self_off : engine::behaviour<self_off> {
  static constexpr std::string_view component_name = "SelfOff";
  std::vector<std::string>* log = nullptr;
  engine::routine run() {
    // Disables its own component while the routine is running; the wait that follows must still be
    // resumed.
    set_enabled(false);
    co_await engine::wait_seconds(0.1f);
    log->push_back("after the wait");
  }
};

struct counter : engine::behaviour<counter> {
  static constexpr std::string_view component_name = "Counter";
  int n = 0;
  // Counts frames, which shows that frames go on while scaled time stands still.
  void on_frame() override { ++n; }
};

struct RoutineTest : ::testing::Test {
  engine::scene s;
  std::vector<std::string> log;
  runner* r = nullptr;
  // The scene is started here, so objects that a test body creates join a scene that is already
  // running.
  void SetUp() override {
    r = &s.create_object("R").add_component<runner>();
    r->log = &log;
    s.start();
  }
  // dt is real time per frame; the scene's clock applies the time scale to it.
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) s.run_frame(dt);
  }
};

TEST_F(RoutineTest, WaitZeroAndNextFrameResumeOnTheFollowingFrames) {
  // The body runs up to its first co_await inside start_routine, so the first entry is there
  // before any frame has run.
  r->start_routine(r->frames());
  EXPECT_EQ(log, (std::vector<std::string>{"frame start"}));
  frames(1);
  EXPECT_EQ(log.back(), "frame 1");
  frames(1);
  EXPECT_EQ(log.back(), "frame 2");
  // The last entry and the end of the routine fall in the same frame, so nothing is left running.
  EXPECT_EQ(s.routines().running(), 0u);
}

TEST_F(RoutineTest, WaitsFollowTheTimeScale) {
  struct row {
    float scale;
    int frames_for_first_tick;  // frames of 0.1 s real time until a 1 s wait ends
  };
  // At scale 1 a frame adds 0.1 s, so a 1 s wait takes 10 frames; at 0.4 it adds 0.04 s, so it
  // takes 25.
  for (row c : {row{1.0f, 10}, row{0.4f, 25}}) {
    log.clear();
    s.clock().set_time_scale(c.scale);
    r->start_routine(r->waits(1.0f, 1));
    // Stops one frame short, so that the next frame alone must bring the tick.
    frames(c.frames_for_first_tick - 1);
    EXPECT_TRUE(log.empty()) << "scale " << c.scale;
    frames(1);
    EXPECT_EQ(log.size(), 1u) << "scale " << c.scale;
  }
}

TEST_F(RoutineTest, TimeScaleZeroHoldsRoutinesWhileFramesRun) {
  auto& c = s.create_object("C").add_component<counter>();
  r->start_routine(r->waits(0.5f, 1));
  s.clock().set_time_scale(0);
  frames(100);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(s.clock().delta(), 0.0f);
  // Asks for 99 of the 100 frames, which leaves room for one frame without a call on a component
  // added after the scene started.
  EXPECT_GE(c.n, 99);
  s.clock().set_time_scale(1);
  // No scaled time passed at scale 0, so the whole 0.5 s wait is still to run: five frames of 0.1
  // s.
  frames(5);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(RoutineTest, DeactivationAndDestroyEndRoutines) {
  // Object deactivated; object destroyed; component destroyed; component disabled, then its
  // object deactivated.
  for (int how = 0; how < 4; ++how) {
    auto& o = s.create_object("X" + std::to_string(how));
    auto& x = o.add_component<runner>();
    x.log = &log;
    // One frame of 0.1 s is short of 0.15 s, so the tick could come on the second frame at the
    // earliest.
    x.start_routine(x.waits(0.15f, 100));  // first tick after the deferred destroy
    if (how == 0) o.set_active(false);
    if (how == 1) s.destroy(o);
    if (how == 2) s.destroy(x);
    // The component is already disabled when its object goes inactive, and the deactivation must
    // still end its routines.
    if (how == 3) {
      x.set_enabled(false);
      o.set_active(false);
    }
    frames(5);
    EXPECT_EQ(s.routines().running(), 0u) << "case " << how;
    if (how == 0) {
      o.set_active(true);  // re-activation does not bring them back
      frames(3);
      EXPECT_EQ(s.routines().running(), 0u);
    }
  }
  // The four cases share one log, so a single tick from any of them fails here.
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, DisablingTheComponentAloneLeavesItsRoutinesRunning) {
  r->start_routine(r->waits(0.1f, 3));
  r->set_enabled(false);
  // The ticks fall on the first three frames; the fourth shows that no more follow.
  frames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"tick 0", "tick 1", "tick 2"}));
  EXPECT_EQ(s.routines().running(), 0u);
}

TEST_F(RoutineTest, AComponentThatDisablesItselfInARoutineGoesOnToTheRoutinesEnd) {
  auto& x = s.create_object("Y").add_component<self_off>();
  x.log = &log;
  x.start_routine(x.run());
  frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"after the wait"}));
  EXPECT_FALSE(x.enabled());
}

TEST_F(RoutineTest, ARoutineThatStopsItsOwnerEndsAtItsNextWait) {
  r->start_routine(r->stops_itself());
  frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  EXPECT_EQ(s.routines().running(), 0u);
}

TEST_F(RoutineTest, MissingReferenceEndsTheRoutineStep) {
  // The count is not part of the fixture's scene, so the test compares it with its value
  // beforehand instead of with zero.
  const auto before = engine::missing_references::count();
  r->start_routine(r->touches_missing({}));
  frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(engine::missing_references::count(), before + 1);
  EXPECT_EQ(s.routines().running(), 0u);
}

TEST_F(RoutineTest, StopOneRoutineKeepsTheOthers) {
  auto a = r->start_routine(r->waits(0.1f, 3));
  r->start_routine(r->waits(0.1f, 3));
  r->stop_routine(a);
  frames(5);
  // Three ticks come from the routine that was kept; the stopped one would have added three more.
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(RoutineTest, StartOnAnInactiveComponentIsRefusedWithAWarning) {
  auto& o = s.create_object("Off");
  auto& x = o.add_component<runner>();
  x.log = &log;
  o.set_active(false);
  engine::log::quiet_scope quiet;
  // A refused start returns 0 in place of a routine handle.
  EXPECT_EQ(x.start_routine(x.waits(0.1f, 1)), 0u);
  EXPECT_TRUE(engine::log::contains("is not active"));
}

}  // namespace

namespace {
struct starts_in_created : engine::behaviour<starts_in_created> {
  static constexpr std::string_view component_name = "StartsInCreated";
  int ticks = 0;
  bool switch_off = false;
  engine::routine tick() {
    while (true) {
      co_await engine::next_frame();
      ++ticks;
    }
  }
  // Starts the routine first and then may switch the object off, so the routine exists before its
  // component has gone live.
  void on_created() override {
    start_routine(tick());
    if (switch_off) object().set_active(false);
  }
};
}  // namespace

TEST(RoutineStart, CreatedMayStartRoutinesThatEndIfTheComponentDoesNotGoLive) {
  for (bool off : {false, true}) {
    engine::scene s;
    auto& o = s.create_object("O");
    // The flag is set after add_component has returned, so the test relies on on_created running
    // later, when the scene starts.
    o.add_component<starts_in_created>().switch_off = off;
    s.start();
    for (int i = 0; i < 3; ++i) s.run_frame(0.02f);
    // The endless routine adds one tick per frame, so three frames give 3; when switched off it is
    // not resumed even once.
    EXPECT_EQ(o.get_component<starts_in_created>()->ticks, off ? 0 : 3) << off;
    EXPECT_EQ(s.routines().running(), off ? 0u : 1u);
  }
}

namespace {

// However a component's earlier routines ended (at once, by themselves, stopped one by one),
// deactivating it ends every routine it still runs, and no one else's.
TEST_F(RoutineTest, DeactivationEndsWhatIsLeftHoweverTheOthersEnded) {
  auto& o = s.create_object("Z");
  auto& x = o.add_component<runner>();
  x.log = &log;
  r->start_routine(r->waits(0.1f, 100));  // another component's
  x.start_routine(x.waits(0.1f, 0));      // ends where it starts
  x.start_routine(x.waits(0.1f, 1));      // ends by itself after its first tick
  const auto stopped = x.start_routine(x.waits(0.1f, 100));
  x.start_routine(x.frames());            // ends by itself on the third frame
  x.start_routine(x.waits(0.1f, 100));    // still running when the object goes inactive
  x.stop_routine(stopped);
  frames(4);
  // Left are the other component's long routine and the last one x started.
  ASSERT_EQ(s.routines().running(), 2u);
  o.set_active(false);
  EXPECT_EQ(s.routines().running(), 1u) << "only the other component's routine is left";
  r->object().set_active(false);
  EXPECT_EQ(s.routines().running(), 0u);

  // A routine that stops all of its owner's and starts a fresh one: the fresh one is the
  // owner's still, and deactivation ends it.
  o.set_active(true);
  // The object is active again by now, which start_routine requires.
  x.start_routine(x.stops_all_then_starts_another());
  frames(2);
  // The routine that called the stop ended at its own wait, so the one counted is the one it
  // started.
  ASSERT_EQ(s.routines().running(), 1u);
  o.set_active(false);
  EXPECT_EQ(s.routines().running(), 0u);
}

}  // namespace
