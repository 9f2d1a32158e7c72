// The animated door's trigger zone, the gate that counts as an enemy until the player has
// passed, the button trigger, the on/off switcher and the timed show of four objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door_rig.hpp"
#include "platform/anim/animator.hpp"
#include "props/doors/AnimatedDoorLeaf.hpp"
#include "props/doors/ButtonActivator.hpp"
#include "props/doors/CheckGate.hpp"
#include "props/doors/EnableActivateOrDeactivate.hpp"
#include "props/doors/TimerBasedActivation.hpp"
#include "props/doors/TriggerZone.hpp"

namespace {

using doors_test::door_rig;
using engine::game_object;
using engine::vec3;

// The trigger tests wire one prop to a fresh rig, teleport tagged boxes between fixed points and
// then read the prop's public fields or the active state of objects. Entries and exits are found
// by the physics step, so a move has to be followed by frames before its effect is checked. The
// gate tests build on the door's zone: the zone raises GateExit when the player leaves, and the
// gate acts on that flag. The switcher is checked straight after set_active with no frames
// between, and the timed show is sampled at chosen moments.
constexpr vec3 outside{0, 1, -6};
constexpr vec3 inside{0, 1, 0};
// The zones here reach from z = -1 to 1 and a mover is 0.3 deep to each side of its centre, so a
// point 6 away on z is clear of them.
constexpr vec3 beyond{0, 1, 6};

// The scene inside the rig owns what these pointers refer to, so a copy is good only while its
// door_rig lives.
struct animated_door {
  trackshot::TriggerZone* zone;
  engine::animator* anim;
};

// Call it before the rig starts, so the zone has its door and parameter name from the first frame.
animated_door add_animated_door(door_rig& r) {
  animated_door d{};
  auto& gate = r.object("Gate", {0, 0, 1});
  d.anim = &gate.add_component<engine::animator>();
  auto& zone = r.zone("Zone", {0, 1, 0}, {4, 3, 2});
  zone.add_component<engine::rigid_body>().set_is_kinematic(true);
  d.zone = &zone.add_component<trackshot::TriggerZone>();
  d.zone->Door = d.anim;
  // This has to be the same name that door_open reads; with another name the checks would look at
  // a different parameter.
  d.zone->Paraname = "Open";
  return d;
}

bool door_open(const animated_door& d) { return d.anim->get_bool("Open"); }

TEST(TriggerZone, OpensOnTheFirstQualifyingEntryAndShutsOnTheFirstQualifyingExit) {
  door_rig r;
  animated_door d = add_animated_door(r);
  auto& player = r.mover("Player", outside, "Player");
  // The guard waits at x = 6, beside a zone that ends at x = 2, and qualifies through its own
  // Enemy tag.
  auto& guard = r.mover("Guard", {6, 1, 0}, "Enemy");
  r.start();
  r.place(player, inside);
  EXPECT_TRUE(door_open(d));
  EXPECT_TRUE(d.zone->DoOnce);
  r.place(guard, inside);
  EXPECT_TRUE(door_open(d)) << "a second entry while one is handled changes nothing";
  // One flag serves all entrants, and there is no head count. The guard's exit therefore shuts the
  // door and clears DoOnce although the player has not moved.
  r.place(guard, {6, 1, 0});
  EXPECT_FALSE(door_open(d)) << "the first qualifying exit shuts it, the player still inside";
  EXPECT_FALSE(d.zone->DoOnce);
  EXPECT_FALSE(d.zone->GateExit) << "only the player leaving passes the gate";
  // The door is already shut by now, yet the player's exit still has to raise GateExit, because
  // that flag is what CheckGate waits for.
  r.place(player, beyond);
  EXPECT_TRUE(d.zone->GateExit);
  EXPECT_FALSE(door_open(d));
}

TEST(AnimatedDoorLeaf, SlidesOpenWhileTheDoorsBoolIsSetAndBackWhenItIsCleared) {
  door_rig r;
  animated_door d = add_animated_door(r);
  // The bars hang under the object that carries the animator, and the leaf's travel is measured in
  // local space.
  auto& bars = r.object("Bars", {0, 1, 1}, &d.anim->object());
  auto& leaf = bars.add_component<trackshot::AnimatedDoorLeaf>();
  leaf.Door = d.anim;
  leaf.Paraname = "Open";
  leaf.OpenOffset = {0, 2.4f, 0};
  leaf.Speed = 6;
  auto& player = r.mover("Player", outside, "Player");
  r.start();
  // Read before anyone enters, this is the baseline for both the open and the shut checks.
  const vec3 shut = bars.get_transform().local_position();
  r.place(player, inside);
  // With the 3 frames from place, this is about 0.25 s after the entry: long enough to have risen
  // by 0.5, while the full 2.4 is checked half a second later.
  r.run_for(0.2);
  EXPECT_GT(bars.get_transform().local_position().y, shut.y + 0.5f) << "it is on its way up";
  r.run_for(0.5);
  EXPECT_TRUE(engine::approximately(bars.get_transform().local_position(), shut + vec3{0, 2.4f, 0}));
  r.place(player, beyond);
  r.run_for(0.6);
  EXPECT_TRUE(engine::approximately(bars.get_transform().local_position(), shut)) << "shut again";
}

// The collider sits on a part and the rigid body on its root, so the two tags can be varied
// separately. A tag on either one can qualify the entrant, but Friend or Untagged on both does not
// open the door.
TEST(TriggerZone, WhoQualifies) {
  struct entrant {
    const char* what;
    const char* own_tag;
    const char* root_tag;
    bool opens;
  };
  const std::vector<entrant> cases{
      {"the player's own collider", "Player", "Untagged", true},
      {"a part of the player", "Untagged", "Player", true},
      {"a part of an enemy", "Untagged", "Enemy", true},
      {"a friend", "Friend", "Friend", false},
      {"anything else", "Untagged", "Untagged", false},
  };
  // Each case gets its own rig, since a door opened by an earlier case would hide one that fails
  // to open.
  for (const entrant& e : cases) {
    door_rig r;
    animated_door d = add_animated_door(r);
    // Created on the scene directly, because the rig's object() would put it under Level and it
    // would no longer be the top of its hierarchy.
    auto& root = r.s.create_object("Root");
    root.get_transform().set_position(outside);
    root.set_tag(e.root_tag);
    root.add_component<engine::rigid_body>().set_is_kinematic(true);
    auto& part = r.object("Part", outside, &root);
    part.set_tag(e.own_tag);
    part.add_component<engine::box_collider>();
    r.start();
    // Moving the root carries the part and its collider along.
    r.place(root, inside);
    EXPECT_EQ(door_open(d), e.opens) << e.what;
  }
}

TEST(CheckGate, APassedGateLeavesTheCountAndCompletesTheLevelWhenItWasTheLast) {
  door_rig r;
  animated_door d = add_animated_door(r);
  auto& gate = r.object("GateBar", {0, 0, 1});
  // The tag makes the gate count as an enemy, so it has to be set before the start for the count
  // of 1 checked below.
  gate.set_tag("Enemy");
  auto& check = gate.add_component<trackshot::CheckGate>();
  check.Zone = d.zone;
  auto& player = r.mover("Player", outside, "Player");
  r.start();
  r.frames(1);
  ASSERT_EQ(r.gm->AllEnemies, 1);
  r.place(player, inside);
  EXPECT_TRUE(gate.compare_tag("Enemy")) << "walking in does not pass the gate";
  // The position is set directly instead of through place, which would run 3 frames; stepping one
  // at a time stops on the very frame in which GateExit rises.
  player.get_transform().set_position(beyond);
  while (!d.zone->GateExit) r.frames(1);
  // The exit comes in the frame's physics step; the gate's frame callback in the same frame
  // sees it.
  EXPECT_TRUE(gate.compare_tag("Untagged"));
  EXPECT_EQ(r.gm->AllEnemies, 0);
  EXPECT_TRUE(r.gm->CheckLevelCompletion) << "the last enemy passed completes the level";
  // The panel comes after the manager's own delay, so the wait is taken from that field with 0.1 s
  // to spare.
  r.run_for(r.gm->LevelCompleteDelay + 0.1);
  EXPECT_TRUE(r.win_panel->active_self());
}

TEST(CheckGate, APassedGateWithEnemiesLeftOnlyCountsDown) {
  door_rig r;
  animated_door d = add_animated_door(r);
  auto& gate = r.object("GateBar", {0, 0, 1});
  gate.set_tag("Enemy");
  gate.add_component<trackshot::CheckGate>().Zone = d.zone;
  // A bare object with the tag is enough to be counted, which brings the total to 2 and keeps the
  // level from completing when the gate is passed.
  r.object("Guard", {10, 0, 10}).set_tag("Enemy");
  auto& player = r.mover("Player", outside, "Player");
  r.start();
  r.frames(1);
  ASSERT_EQ(r.gm->AllEnemies, 2);
  r.place(player, inside);
  r.place(player, beyond);
  r.frames(1);
  EXPECT_EQ(r.gm->AllEnemies, 1);
  EXPECT_FALSE(r.gm->CheckLevelCompletion);
  // Lowering the flag by hand must not bring the gate back into the count or have it counted down
  // a second time, so the total stays at 1.
  d.zone->GateExit = false;
  r.frames(2);
  EXPECT_EQ(r.gm->AllEnemies, 1) << "a gate is passed once";
}

TEST(ButtonActivator, ThePlayerShowsTheButtonOrEndsTheLevelWithAnArrest) {
  // ShouldActivateButton picks one of two outcomes, and each expectation is tied to it: with true
  // the button shows and EnemyStandUp stays false, with false it is the reverse.
  for (const bool show : {true, false}) {
    door_rig r;
    auto& zone = r.zone("Zone", {0, 1, 0}, {4, 3, 2});
    auto& button = r.object("Button");
    button.set_active(false);
    auto& trigger = zone.add_component<trackshot::ButtonActivator>();
    trigger.ShouldActivateButton = show;
    trigger.ButtonObj = &button;
    trigger.TextToDisplay = "Arrested";
    auto& stranger = r.mover("Part", outside, "Untagged");
    auto& player = r.mover("Player", {6, 1, 0}, "Player");
    r.start();
    // The stranger goes in first and stays there, so the player's later entry is tested with
    // another collider already in the zone.
    r.place(stranger, inside);
    EXPECT_FALSE(button.active_self());
    EXPECT_FALSE(r.gm->EnemyStandUp);
    r.place(player, inside);
    EXPECT_EQ(button.active_self(), show);
    EXPECT_EQ(r.gm->EnemyStandUp, !show) << "the arrest ending stands the enemies up";
  }
}

TEST(EnableActivateOrDeactivate, EachEnableSwitchesOnThenOff) {
  door_rig r;
  auto& a = r.object("A");
  auto& b = r.object("B");
  auto& both = r.object("Both");
  a.set_active(false);
  both.set_active(false);
  auto& holder = r.object("Switcher");
  // The holder is inactive before the component is added, so the lists can be filled before the
  // first enable acts on them.
  holder.set_active(false);
  auto& sw = holder.add_component<trackshot::EnableActivateOrDeactivate>();
  sw.ActivateObj = {&a, &both};
  // Both is in the two lists on purpose: activation runs first and deactivation second, so the
  // later one wins.
  sw.DeactivateObj = {&b, &both};
  r.start();
  EXPECT_FALSE(a.active_self());
  holder.set_active(true);
  EXPECT_TRUE(a.active_self());
  EXPECT_FALSE(b.active_self());
  EXPECT_FALSE(both.active_self()) << "an object in both lists ends inactive";
  holder.set_active(false);
  // The objects are put back by hand while the holder is off; otherwise the second enable would
  // have nothing to change and the checks would pass without it.
  a.set_active(false);
  b.set_active(true);
  holder.set_active(true);
  EXPECT_TRUE(a.active_self()) << "it acts on every enable";
  EXPECT_FALSE(b.active_self());
}

// Which of the objects are showing, as a string: "0" for the first alone, "-" for none.
std::string showing(const std::vector<game_object*>& objects) {
  // Indices are joined without a separator, so objects 0 and 1 together give "01"; this stays
  // readable for up to ten objects.
  std::string out;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i]->active_self()) out += std::to_string(i);
  return out.empty() ? "-" : out;
}

struct timed_show {
  std::vector<game_object*> hands;
};

// The number of objects and the number of values are independent, which lets a test make either
// list run out first.
timed_show add_timed_show(door_rig& r, int objects, std::vector<float> values) {
  timed_show t;
  auto& holder = r.object("Timer");
  auto& timer = holder.add_component<trackshot::TimerBasedActivation>();
  for (int i = 0; i < objects; ++i) {
    // The same object goes into both lists in the same order, so a digit from showing is also an
    // index into AllHands.
    t.hands.push_back(&r.object("Hand" + std::to_string(i)));
    timer.AllHands.emplace_back(t.hands.back());
  }
  timer.AllValues = std::move(values);
  return t;
}

// What shows at the given times (seconds after the first frame).
std::vector<std::string> sample(door_rig& r, const timed_show& t, const std::vector<double>& at) {
  r.start();
  r.frames(1);
  // Times count from the end of the first frame.
  const double start = r.s.clock().time();
  std::vector<std::string> out;
  for (double when : at) {
    // The wait is worked out from the absolute target, so the rounding up to whole frames does not
    // add up over the samples. The times must ascend, because a target already passed runs no
    // frames.
    r.run_for(start + when - r.s.clock().time());
    out.push_back(showing(t.hands));
  }
  return out;
}

TEST(TimerBasedActivation, ShowsEachOfFourObjectsAloneInItsWindow) {
  door_rig r;
  // The running sums of the values are 1, 3, 5, 7 and 9, and the samples sit 0.02 s to either side
  // of the first four. Object 0 shows from 1 to 3, object 1 from 3 to 5, object 2 from 5 to 7 and
  // object 3 from 7 to 9.
  timed_show t = add_timed_show(r, 5, {1, 2, 2, 2, 2});
  const auto seen = sample(r, t, {0.02, 0.98, 1.02, 2.98, 3.02, 4.98, 5.02, 6.98, 7.02, 9.0, 12.0});
  const std::vector<std::string> expected{"01234", "01234", "0", "0", "1", "1", "2", "2", "3", "-", "-"};
  EXPECT_EQ(seen, expected) << "nothing is hidden before the first wait ends; the fifth object "
                               "is only ever hidden";
}

TEST(TimerBasedActivation, StopsAtTheFirstMissingEntryWithEverythingHidden) {
  {
    door_rig r;
    // The windows change at 0.5, 1.5 and 2.5 s, so the sample at 2.6 falls where a third object
    // would have shown.
    timed_show t = add_timed_show(r, 2, {0.5f, 1, 1, 1, 1});
    EXPECT_EQ(sample(r, t, {0.6, 1.6, 2.6, 5}), (std::vector<std::string>{"0", "1", "-", "-"}))
        << "two objects";
  }
  {
    door_rig r;
    // The second value ends at 1.5 s and brings up object 1; with no third value it still shows at
    // 5 s.
    timed_show t = add_timed_show(r, 4, {0.5f, 1});
    EXPECT_EQ(sample(r, t, {0.6, 1.6, 5}), (std::vector<std::string>{"0", "1", "1"}))
        << "two values: the second object shows with no time to end it";
  }
}

}  // namespace
