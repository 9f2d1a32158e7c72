// Contact events reach only the components whose type handles them, in the order of the objects'
// component lists (the receiving collider's object, then the object of the body carrying it),
// and a callback that adds, disables or destroys a component of the same object changes who is
// told next exactly as it would in a plain walk of the list.

#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/physics/physics_fixture.hpp"

using namespace physics_test;
using strings = std::vector<std::string>;

namespace {

// Writes "<label> <event> <other object>" to a shared list, then runs its action once.
class labelled_log : public engine::behaviour<labelled_log> {
 public:
  static constexpr std::string_view component_name = "LabelledLog";
  std::string label;
  strings* out = nullptr;
  std::function<void(labelled_log&)> on_first;

  void on_trigger_enter(engine::collider& o) override { note("enter", o.object()); }
  void on_collision_enter(const engine::collision& c) override { note("hit+", *c.object); }

 private:
  void note(const char* what, const game_object& other) {
    out->push_back(label + " " + what + " " + other.name());
    if (auto act = std::exchange(on_first, {})) act(*this);
  }
};

// Handles no contact event at all.
struct bystander : engine::behaviour<bystander> {
  static constexpr std::string_view component_name = "Bystander";
};

struct ContactReceivers : physics_scene {
  strings seen;
  engine::scene& scene_ref() { return s; }
  labelled_log& labelled(game_object& o, std::string label, std::function<void(labelled_log&)> act = {}) {
    auto& l = o.add_component<labelled_log>();
    l.label = std::move(label);
    l.out = &seen;
    l.on_first = std::move(act);
    return l;
  }
};

struct mid_event_case {
  const char* name;
  // What the first of the trigger's logs does when it is told; the second log is passed in.
  std::function<void(ContactReceivers&, labelled_log& first, labelled_log& second)> act;
  strings trigger_side;
};

void PrintTo(const mid_event_case& c, std::ostream* os) { *os << c.name; }

const mid_event_case mid_event_cases[] = {
    {"nothing changes", [](ContactReceivers&, labelled_log&, labelled_log&) {}, {"T1 enter Tip", "T2 enter Tip"}},
    {"a handler added behind",
     [](ContactReceivers& t, labelled_log& first, labelled_log&) { t.labelled(first.object(), "T3"); },
     {"T1 enter Tip", "T2 enter Tip", "T3 enter Tip"}},
    {"a bystander added behind",
     [](ContactReceivers&, labelled_log& first, labelled_log&) { first.object().add_component<bystander>(); },
     {"T1 enter Tip", "T2 enter Tip"}},
    {"the next handler disabled",
     [](ContactReceivers&, labelled_log&, labelled_log& second) { second.set_enabled(false); }, {"T1 enter Tip"}},
    {"the next handler destroyed",
     [](ContactReceivers& t, labelled_log&, labelled_log& second) { t.scene_ref().destroy(second); },
     {"T1 enter Tip"}},
};

struct MidEvent : ContactReceivers, ::testing::WithParamInterface<mid_event_case> {};

TEST_P(MidEvent, ATriggerEventWalksTheHandlersInOrderAndSeesChangesMadeBeforeItGetsThere) {
  const mid_event_case& c = GetParam();
  game_object& trigger = object("Trigger", vec3{0});
  trigger.add_component<bystander>();
  box(trigger, vec3{2}, true);
  labelled_log* second = nullptr;
  labelled(trigger, "T1", [&](labelled_log& first) { c.act(*this, first, *second); });
  trigger.add_component<bystander>();
  second = &labelled(trigger, "T2");
  // The probe's collider sits on a child; its body, on the parent, is told after the child.
  game_object& probe = object("Probe", vec3{5, 0, 0});
  body(probe, true);
  labelled(probe, "P");
  game_object& tip = object("Tip", vec3{5, 0, 0}, &probe);
  labelled(tip, "C");
  box(tip, vec3{0.5f});
  s.start();
  steps(1);
  ASSERT_TRUE(seen.empty());
  probe.get_transform().set_position({0, 0, 0});
  steps(1);
  // The trigger's collider was added first, so its side is told first.
  strings expected = c.trigger_side;
  expected.push_back("C enter Trigger");
  expected.push_back("P enter Trigger");
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, MidEvent, ::testing::ValuesIn(mid_event_cases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::erase(n, ' ');
                           return n;
                         });

TEST_F(ContactReceivers, ACollisionReachesTheCarryingBodyWhenTheColliderObjectHandlesNothing) {
  game_object& floor = object("Floor", vec3{0, -0.5f, 0});
  box(floor, vec3{10, 1, 10});
  floor.add_component<bystander>();
  game_object& ball = object("Ball", vec3{0, 0.6f, 0});
  body(ball);
  labelled(ball, "B");
  game_object& shell = object("Shell", vec3{0, 0.6f, 0}, &ball);
  shell.add_component<bystander>();
  sphere(shell, 0.5f);
  s.start();
  steps(30);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "B hit+ Floor");
}

}  // namespace
