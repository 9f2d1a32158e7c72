/*
 * Checks which contact events colliders get as they meet, overlap and part in a stepped scene. The
 * fixture supplies a static trigger box around the origin with a log on it; tests using it add
 * other objects, call start, change transforms or components between steps, and compare the log
 * lines in order. Calling take hands over the lines gathered so far, so repeated calls split the
 * events by phase. The two table-driven tests build a new scene for each row and drive it with
 * run_frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/handle.hpp"
#include "tests/platform/physics/physics_fixture.hpp"

using namespace physics_test;
using strings = std::vector<std::string>;

namespace {

struct TriggerContacts : physics_scene {
  // A static trigger box spanning -1..1 on every axis.
  game_object& trigger = object("Trigger", vec3{0});
  contact_log& trigger_log = log(trigger);
  // Members are set up in the order they are declared, so the object and its log exist before the
  // box is added. Movers come later, which puts the trigger's collider ahead of theirs.
  TriggerContacts() { box(trigger, vec3{2}, true); }

  // A kinematic half-size box: its own log follows the trigger's.
  game_object& mover(const std::string& name, vec3 at) {
    game_object& o = object(name, at);
    box(o, vec3{0.5f});
    body(o, true);
    log(o);
    return o;
  }
};

// Starting at -3.1 keeps every position off the exact touching distance of 1.25 (half sizes 1 +
// 0.25): step 7 is at -1.35, step 8 at -1.1 and step 18 at 1.4.
TEST_F(TriggerContacts, BodyCrossingATriggerEntersOnceStaysEachStepAndExitsOnce) {
  game_object& m = mover("Mover", {-3.1f, 0, 0});
  auto& mover_log = *m.get_component<contact_log>();
  s.start();
  strings trigger_seen, mover_seen;
  for (int k = 0; k <= 20; ++k) {
    // The move comes before the step and both logs are emptied after it, so the k put in front of
    // a line is the step that sent it.
    m.get_transform().set_position({-3.1f + 0.25f * float(k), 0, 0});
    steps(1);
    for (auto& l : trigger_log.take()) trigger_seen.push_back(std::to_string(k) + " " + l);
    for (auto& l : mover_log.take()) mover_seen.push_back(std::to_string(k) + " " + l);
  }
  // Overlapping while |x| < 1.25: from k = 8 (x = -1.1) to k = 17 (x = 1.15).
  strings expected{"8 enter Mover"};
  for (int k = 9; k <= 17; ++k) expected.push_back(std::to_string(k) + " stay Mover");
  expected.push_back("18 exit Mover");
  EXPECT_EQ(trigger_seen, expected);
  ASSERT_EQ(mover_seen.size(), expected.size());
  EXPECT_EQ(mover_seen.front(), "8 enter Trigger");
  EXPECT_EQ(mover_seen.back(), "18 exit Trigger");
}

// One way for a collider to drop out during an overlap: act changes one side, and the two lists
// hold what each side logs afterwards.
struct leaving_case {
  const char* name;
  bool act_on_mover;  // otherwise on the trigger
  std::function<void(engine::scene&, game_object&)> act;
  strings survivor_sees;  // over the next three frames
  strings acted_on_sees;  // nothing once its object is inactive
};

TEST_F(TriggerContacts, ColliderLeavingTheSimulationInsideATriggerExitsOnce) {
  using engine::box_collider;
  using engine::rigid_body;
  const std::vector<leaving_case> cases{
      {"disable the mover's collider", true,
       [](engine::scene&, game_object& o) { o.get_component<box_collider>()->set_enabled(false); },
       {"exit Mover"}, {"exit Trigger"}},
      {"deactivate the mover", true, [](engine::scene&, game_object& o) { o.set_active(false); },
       {"exit Mover"}, {}},
      {"destroy the mover", true, [](engine::scene& s, game_object& o) { s.destroy(o); },
       {"stay Mover", "exit Mover"}, {"stay Trigger"}},  // destroyed at the end of the frame
      {"disable the mover's body", true,
       [](engine::scene&, game_object& o) { o.get_component<rigid_body>()->set_enabled(false); },
       {"exit Mover"}, {"exit Trigger"}},  // now two statics: no pair at the next step
      {"disable the trigger's collider", false,
       [](engine::scene&, game_object& o) { o.get_component<box_collider>()->set_enabled(false); },
       {"exit Trigger"}, {"exit Mover"}},
      {"deactivate the trigger", false, [](engine::scene&, game_object& o) { o.set_active(false); },
       {"exit Trigger"}, {}},
      {"destroy the trigger", false, [](engine::scene& s, game_object& o) { s.destroy(o); },
       {"stay Trigger", "exit Trigger"}, {"stay Mover"}},
  };
  for (const leaving_case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::scene scene;
    auto& t = scene.create_object("Trigger");
    t.add_component<box_collider>().set_is_trigger(true);
    t.get_component<box_collider>()->set_size(vec3{2});
    auto& tlog = t.add_component<contact_log>();
    auto& m = scene.create_object("Mover");
    m.add_component<box_collider>().set_size(vec3{0.5f});
    m.add_component<rigid_body>().set_is_kinematic(true);
    auto& mlog = m.add_component<contact_log>();
    for (int i = 0; i < 3; ++i) scene.run_frame(step_dt);
    // The first frame gives the enter and the next two a stay each, so the contact is well
    // established before act runs.
    EXPECT_EQ(tlog.take(), (strings{"enter Mover", "stay Mover", "stay Mover"}));
    // Drops the mover's opening lines, so that its log holds only what follows act when it is the
    // survivor.
    mlog.take();
    contact_log& survivor = c.act_on_mover ? tlog : mlog;
    strings acted_on_saw;  // kept here: a destroy frees the log
    (c.act_on_mover ? mlog : tlog).mirror = &acted_on_saw;
    c.act(scene, c.act_on_mover ? m : t);
    // Three frames leave room for a second exit to show up, as the lists are compared whole. A
    // destroyed mover gives a stay in the first frame, the exit in the second and nothing in the
    // third.
    for (int i = 0; i < 3; ++i) scene.run_frame(step_dt);
    EXPECT_EQ(survivor.take(), c.survivor_sees);
    EXPECT_EQ(acted_on_saw, c.acted_on_sees);
  }
}

TEST_F(TriggerContacts, SwitchingKinematicInsideATriggerGivesNoExitAndEnter) {
  game_object& m = mover("Mover", {0.3f, 0, 0});
  auto& rb = *m.get_component<engine::rigid_body>();
  // Without gravity the body stays at x = 0.3 in its dynamic phases too, so only the switch itself
  // could break the contact.
  rb.set_use_gravity(false);
  s.start();
  steps(2);
  EXPECT_EQ(trigger_log.take(), (strings{"enter Mover", "stay Mover"}));
  // The body turns dynamic on the first pass and is kinematic again after the sixth; each step
  // must log a plain stay.
  for (int i = 0; i < 6; ++i) {
    rb.set_is_kinematic(!rb.is_kinematic());
    steps(1);
  }
  EXPECT_EQ(trigger_log.take(), strings(6, "stay Mover"));
}

TEST_F(TriggerContacts, GrowingTriggerEntersWhenItReachesAndKeepsItsContactWhileResized) {
  // A growing hit sphere carried by a kinematic body, as a thrown element's is.
  game_object& ball = object("Ball", {0, 10, 0});
  auto& hit_sphere = sphere(ball, 0.1f, true);
  body(ball, true);
  auto& ball_log = log(ball);
  // With stays left out, the first line logged is the enter, which ends the loop below. Silence
  // after that means neither an exit nor a second enter.
  ball_log.keep_stays = false;
  game_object& wall = object("Wall", {3, 10, 0});  // a static solid with its face at x = 2.5
  box(wall);
  s.start();
  float radius = 0.1f;
  // The radius grows by 0.1 before each step and the wall's face is 2.5 away, so contact comes at
  // about k = 23. The limit of 40 ends the loop if there is none.
  for (int k = 0; k < 40 && ball_log.lines.empty(); ++k) {
    radius += 0.1f;
    hit_sphere.set_radius(radius);
    steps(1);
  }
  EXPECT_EQ(ball_log.take(), (strings{"enter Wall"}));
  EXPECT_GE(radius, 2.5f);
  // Rounding in the repeated sum can leave the radius just short of 2.5 and put contact off to the
  // next step, at about 2.6, which this bound lets through.
  EXPECT_LE(radius, 2.65f);
  for (int k = 0; k < 5; ++k) {
    hit_sphere.set_radius(radius += 0.05f);
    steps(1);
  }
  EXPECT_TRUE(ball_log.take().empty());  // rebuilt shapes keep their contacts
}

TEST_F(TriggerContacts, EventsOfOneStepComeInColliderIdOrder) {
  // Neither the names nor the positions follow the order of creation, so sorting by either would
  // fail the comparison.
  mover("M3", {0.2f, 0, 0});
  mover("M1", {-0.2f, 0, 0});
  mover("M2", {0, 0.2f, 0});
  trigger_log.keep_stays = false;
  s.start();
  steps(1);
  // The trigger was enabled first: pairs (Trigger, M3), (Trigger, M1), (Trigger, M2).
  EXPECT_EQ(trigger_log.take(), (strings{"enter M3", "enter M1", "enter M2"}));
}

// Disables another object's collider when the first mover enters.
struct disabler : engine::behaviour<disabler> {
  static constexpr std::string_view component_name = "Disabler";
  engine::Ref<engine::box_collider> victim;
  // Runs in the middle of delivery, while B's enter from the same step is still waiting its turn.
  void on_trigger_enter(engine::collider& other) override {
    if (other.object().name() == "A") victim->set_enabled(false);
  }
};

TEST_F(TriggerContacts, ColliderDisabledDuringDeliveryGetsItsExitAfterThePendingEvents) {
  mover("A", {0.2f, 0, 0});
  game_object& b = mover("B", {-0.2f, 0, 0});
  trigger.add_component<disabler>().victim = b.get_component<engine::box_collider>();
  trigger_log.keep_stays = false;
  s.start();
  steps(3);
  // B's enter was already due when A's callback disabled B, so it still arrives. The exit follows
  // it, and the log ends there.
  EXPECT_EQ(trigger_log.take(), (strings{"enter A", "enter B", "exit B"}));
}

struct breaks_on_enter : engine::behaviour<breaks_on_enter> {
  static constexpr std::string_view component_name = "BreaksOnEnter";
  engine::Ref<engine::game_object> never_set;
  // Reads through a reference that was never assigned, so the callback fails whenever something
  // enters.
  void on_trigger_enter(engine::collider&) override { (void)never_set->name(); }
};

TEST_F(TriggerContacts, MissingReferenceInOneCallbackLeavesTheOthersTheirEvents) {
  trigger.add_component<breaks_on_enter>();
  auto& late_log = log(trigger);  // after the failing component
  mover("Mover", {0, 0, 0});
  // The count does not belong to this scene, so the test looks at the increase and not at the
  // total.
  const auto before = engine::missing_references::count();
  s.start();
  steps(1);
  EXPECT_EQ(engine::missing_references::count(), before + 1);
  EXPECT_EQ(late_log.take(), (strings{"enter Mover"}));
}

TEST_F(TriggerContacts, ChildColliderOfABodyReportsToItsObjectAndToTheBodysObject) {
  // The rig has a body but no collider, and the hand has a collider but no body, so the contact
  // needs both objects.
  game_object& rig = object("Rig", {-5, 0, 0});
  body(rig, true);
  auto& rig_log = log(rig);
  game_object& hand = object("Hand", {-5, 0, 0}, &rig);
  box(hand, vec3{0.5f});
  auto& hand_log = log(hand);
  s.start();
  steps(1);
  // Moving the parent carries the hand into the trigger. The trigger's log names the collider's
  // object, Hand, while the event itself reaches both Hand and Rig.
  rig.get_transform().set_position({0, 0, 0});
  steps(1);
  EXPECT_EQ(trigger_log.take(), (strings{"enter Hand"}));
  EXPECT_EQ(hand_log.take(), (strings{"enter Trigger"}));
  EXPECT_EQ(rig_log.take(), (strings{"enter Trigger"}));
}

TEST_F(TriggerContacts, TriggerSwitchedToSolidExitsAsATriggerAndEntersAsACollision) {
  // The ball reaches from x = 0.7 to 1.7 and the trigger's face is at x = 1, so they overlap by
  // 0.3 from the start.
  game_object& m = object("Ball", {1.2f, 0, 0});
  sphere(m, 0.5f);
  body(m, false, false);
  s.start();
  steps(2);
  EXPECT_EQ(trigger_log.take(), (strings{"enter Ball", "stay Ball"}));
  // The same overlap must close as one kind of contact and open as the other within a single step:
  // first the exit, then "hit+", the log's mark for the start of a collision.
  trigger.get_component<engine::box_collider>()->set_is_trigger(false);
  steps(1);
  EXPECT_EQ(trigger_log.take(), (strings{"exit Ball", "hit+ Ball"}));
}

// Two overlapping colliders, A and B. The kinematic flag of a side counts only if that side has a
// body.
struct pair_case {
  const char* name;
  bool a_trigger, a_body, a_kinematic;
  bool b_trigger, b_body, b_kinematic;
  const char* b_sees;  // "" for nothing
};

// The trigger rows report as soon as either side has a body, kinematic or not. The solid rows
// report only if a body is dynamic, so two kinematic solids stay silent.
TEST(PhysicsPairs, ContactsNeedABodyOnOneSideAndSolidContactsADynamicOne) {
  const std::vector<pair_case> cases{
      {"static trigger, static solid", true, false, false, false, false, false, ""},
      {"static trigger, static trigger", true, false, false, true, false, false, ""},
      {"static trigger, kinematic solid", true, false, false, false, true, true, "enter A"},
      {"static trigger, dynamic solid", true, false, false, false, true, false, "enter A"},
      {"carried trigger, static solid", true, true, true, false, false, false, "enter A"},
      {"carried trigger, static trigger", true, true, true, true, false, false, "enter A"},
      {"kinematic solid, static solid", false, true, true, false, false, false, ""},
      {"kinematic solid, kinematic solid", false, true, true, false, true, true, ""},
      {"dynamic solid, static solid", false, true, false, false, false, false, "hit+ A"},
      {"dynamic solid, kinematic solid", false, true, false, false, true, true, "hit+ A"},
  };
  for (const pair_case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::scene s;
    auto make = [&](const char* name, vec3 at, bool trigger, bool with_body, bool kinematic) -> game_object& {
      auto& o = s.create_object(name);
      o.get_transform().set_position(at);
      auto& b = o.add_component<engine::box_collider>();
      b.set_is_trigger(trigger);
      if (with_body) {
        auto& rb = o.add_component<engine::rigid_body>();
        rb.set_is_kinematic(kinematic);
        rb.set_use_gravity(false);
      }
      return o;
    };
    make("A", {0, 0, 0}, c.a_trigger, c.a_body, c.a_kinematic);
    // The boxes are 0.5 apart and overlap from the first frame. The log sits on B alone, so each
    // row checks what the second side is told.
    auto& b_log = make("B", {0.5f, 0, 0}, c.b_trigger, c.b_body, c.b_kinematic).add_component<contact_log>();
    b_log.keep_stays = false;
    s.run_frame(step_dt);
    // Tests the first character, so "" becomes an empty list and not a list holding one empty
    // line.
    const strings expected = *c.b_sees ? strings{c.b_sees} : strings{};
    EXPECT_EQ(b_log.take(), expected);
  }
}

}  // namespace
