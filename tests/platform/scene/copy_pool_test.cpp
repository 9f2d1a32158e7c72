// Copies that are destroyed are parked and made again by a later instantiate of the same line;
// a reused copy must be what a new copy would be, and handles to its former life must be dead.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/data/scene_writer.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"
#include "support/recorder.hpp"

using engine::game_object;
using engine::scene;
using test_support::journal;
using test_support::recorder;
using strings = std::vector<std::string>;

namespace {
constexpr float frame_dt = 0.02f;

// Set-up fields beside state that only its life gives it: a reused copy must lose the latter.
struct counter : engine::behaviour<counter> {
  static constexpr std::string_view component_name = "Counter";
  int step = 1;
  // In the templates this points at a child of the same object; a copy has to point at its own
  // child instead.
  engine::Ref<game_object> inner;
  int frames = 0;               // counted by its routine
  std::vector<int> seen;        // grows as it lives
  std::string note = "a note long enough to live on the heap";
  // Only the set-up fields are visited. `frames`, `seen` and `note` therefore stay out of what
  // describe() compares, and the tests look at them one by one.
  void fields(engine::field_visitor& v) override {
    engine::field(v, "step", step);
    engine::field(v, "inner", inner);
  }
  // Every life starts its own routine here. A copy made ahead must not get this call before it is
  // taken, or its count would run early.
  void on_created() override { start_routine(count()); }
  engine::routine count() {
    while (true) {
      // The wait comes before the count, so `frames` is still 0 right after a copy is made. The
      // loop never returns by itself; the end of the object's life has to stop it.
      co_await engine::next_frame{};
      frames += step;
      seen.push_back(frames);
    }
  }
};

// A type with copy rules of its own: it is destroyed when parked and built anew when reused.
struct own_copy : engine::behaviour<own_copy> {
  static constexpr std::string_view component_name = "OwnCopy";
  // Handed on to copies, so they write into the same journal as their template; while it is null,
  // nothing is logged.
  journal* log = nullptr;
  int setting = 0;
  // The copy constructor leaves this out, so a copy starts at 0 whatever its original holds.
  int runtime = 0;
  own_copy() = default;
  own_copy(const own_copy& o) : behaviour(o), log(o.log), setting(o.setting) {
    if (log) log->add("copied");
  }
  // With assignment deleted, a parked component cannot be refreshed in place. It has to be
  // destroyed and constructed again, which the journal shows as "dtor" and later "copied".
  own_copy& operator=(const own_copy&) = delete;
  ~own_copy() override {
    if (log) log->add("dtor");
  }
  void fields(engine::field_visitor& v) override { engine::field(v, "setting", setting); }
};

struct CopyPool : ::testing::Test {
  // The journal is declared before the scene and so outlives it: components that go down with the
  // scene still write their last lines into it.
  journal j;
  scene s;

  // Everything a scene file would say about the copy, with its world pose; the index that
  // tells two copies of one name apart in a path is left out.
  static std::string describe(const game_object& o) {
    std::string d = std::regex_replace(engine::write_object(o).dump(), std::regex(R"(\[[0-9]+\])"), "");
    const engine::vec3 p = o.get_transform().position();
    d += " at " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    return d;
  }
};

struct template_case {
  const char* name;
  // Builds the object in the given scene and returns it; turning it into a template is left to the
  // test.
  std::function<game_object&(scene&, journal&)> build;
};

game_object& with_routine(scene& s, journal&) {
  auto& t = s.create_object("Spawner");
  auto& inner = s.create_object("Inner", &t);
  inner.get_transform().set_local_position({0, 1, 0});
  auto& c = t.add_component<counter>();
  // Differs from the default of 1, so a copy that lost its set-up would show.
  c.step = 3;
  c.inner = engine::Ref<game_object>(inner);
  return t;
}

game_object& with_body(scene& s, journal& j) {
  auto& t = s.create_object("Crate");
  t.set_tag("Crate");
  t.set_layer(3);
  t.add_component<engine::rigid_body>();
  t.add_component<engine::box_collider>().set_size({1, 2, 3});
  auto& oc = t.add_component<own_copy>();
  oc.log = &j;
  oc.setting = 7;
  return t;
}

game_object& with_children(scene& s, journal& j) {
  auto& t = s.create_object("Tracer");
  // The order of the children matters: the tests reach Streak as child(0) and Flash as child(1).
  auto& streak = s.create_object("Streak", &t);
  streak.get_transform().set_local_scale({0.1f, 0.1f, 2});
  auto& flash = s.create_object("Flash", &t);
  // Switched off before its recorder is added. Copies must come with it off too, so no "flash"
  // lines are expected in the journal when one is made.
  flash.set_active(false);
  flash.add_component<recorder>(&j, "flash");
  auto& r = t.add_component<recorder>(&j, "tracer");
  // Keeps frame lines out, so the journal can be compared whole after frames have run.
  r.record_frames = false;
  r.target = engine::Ref<game_object>(flash);
  return t;
}

game_object& with_text(scene& s, journal&) {
  auto& canvas = s.create_object("Canvas");
  canvas.add_component<engine::canvas>();
  // The template is the label, not the canvas, which makes it the one case whose copies need a
  // parent.
  auto& t = s.create_object("Label", &canvas);
  auto& rect = t.add_component<engine::rect_layout>();
  rect.set_size_delta({420, 80});
  rect.set_anchored_position({0, -160});
  t.add_component<engine::text_label>().set_text("HEADSHOT!");
  t.set_layer(5);
  return t;
}

// Changes the copy as a life in the game would.
void live_a_little(game_object& copy) {
  // Everything changed from here on must be gone when the copy is reused: name, tag, id, pose,
  // component fields and which children are active.
  copy.set_name("Renamed");
  copy.set_tag("Changed");
  copy.set_id("given");
  copy.get_transform().set_position({9, 9, 9});
  if (auto c = copy.get_component<counter>()) {
    c->step = 100;
    c->note = "changed";
  }
  if (auto t = copy.get_component<engine::text_label>()) t->set_text("a much longer text than the template had at all");
  if (auto o = copy.get_component<own_copy>()) o->runtime = 5;
  // Only the template with two children passes this test; it switches on the Flash that a new copy
  // has off.
  if (copy.get_transform().child_count() > 1) copy.get_transform().child(1)->object().set_active(true);
}

// The templates a pooled or made-ahead copy is checked against.
const std::vector<template_case>& template_cases() {
  // Two tests walk this list, one for reused copies and one for copies made ahead, so a template
  // added here is held to both.
  static const std::vector<template_case> cases = {
      {"routine and inner reference", with_routine},
      {"body, collider and own copy rules", with_body},
      {"children, one inactive", with_children},
      {"text on a canvas", with_text},
  };
  return cases;
}

}  // namespace

TEST_F(CopyPool, ReusedCopyIsIndistinguishableFromANewOne) {
  for (const template_case& c : template_cases()) {
    SCOPED_TRACE(c.name);
    // Each case gets a scene of its own, so the pool counts below start from zero.
    scene sc;
    game_object& tmpl = c.build(sc, j);
    // The label's parent is its canvas; the other templates have none, and a null parent puts
    // their copies at the root.
    engine::transform* parent = tmpl.get_transform().parent();
    sc.make_template(tmpl);
    sc.start();
    game_object& first = sc.instantiate(tmpl, {1, 2, 3}, engine::identity_rotation(), parent);
    for (int i = 0; i < 5; ++i) sc.run_frame(frame_dt);
    live_a_little(first);
    sc.destroy(first);
    // destroy() takes effect at the end of a frame, so the copy is not parked until one has run.
    sc.run_frame(frame_dt);
    ASSERT_EQ(sc.pooled_count(), 1u);
    (void)j.take();

    game_object& again = sc.instantiate(tmpl, {1, 2, 3}, engine::identity_rotation(), parent);
    EXPECT_EQ(&again, &first) << "the parked copy is taken";
    EXPECT_EQ(sc.pooled_count(), 0u);
    // Taking the lines empties the journal, so what the reuse wrote is kept apart from what the
    // twin writes next.
    const strings again_started = j.take();
    // A new copy made at the same moment, for comparison.
    game_object& twin = sc.instantiate(tmpl, {1, 2, 3}, engine::identity_rotation(), parent);
    ASSERT_NE(&twin, &again);
    EXPECT_EQ(again_started, j.take());
    EXPECT_EQ(describe(again), describe(twin));
    EXPECT_TRUE(again.id().empty());
    if (auto k = again.get_component<counter>()) {
      EXPECT_EQ(k->frames, 0);
      EXPECT_TRUE(k->seen.empty());
      // The template never changed its note, so a fresh counter's default is the right value to
      // expect.
      EXPECT_EQ(k->note, counter().note);
      EXPECT_EQ(k->inner.get(), &again.get_transform().child(0)->object()) << "mapped to the copy";
      // Both copies began at the same moment, so after the same two frames their counts must
      // agree; a routine left over from the former life, or none at all, would put them apart.
      sc.run_frame(frame_dt);
      sc.run_frame(frame_dt);
      EXPECT_EQ(k->frames, twin.get_component<counter>()->frames) << "its routine started afresh";
      EXPECT_GT(k->frames, 0);
    }
    if (auto o = again.get_component<own_copy>()) {
      EXPECT_EQ(o->runtime, 0);
    }
    if (auto r = again.get_component<recorder>()) {
      EXPECT_EQ(r->target.get(), &again.get_transform().child(1)->object());
      EXPECT_FALSE(again.get_transform().child(1)->object().active_self());
      // Nothing from "flash": its object is inactive in the reused copy, although it was switched
      // on in the former life.
      EXPECT_EQ(again_started, (strings{"tracer.created", "tracer.enabled"}));
    }
  }
}

TEST_F(CopyPool, DestroyedCallbacksRunAndOwnCopyRulesAreKept) {
  game_object& tmpl = with_body(s, j);
  s.make_template(tmpl);
  s.start();
  (void)j.take();
  game_object& a = s.instantiate(tmpl);
  // The journal is emptied after each step, so every line can be tied to one event: copied, then
  // dtor, then copied again.
  EXPECT_EQ(j.take(), (strings{"copied"}));
  s.destroy(a);
  s.run_frame(frame_dt);
  EXPECT_EQ(j.take(), (strings{"dtor"})) << "destroyed when its object goes, as a freed one is";
  game_object& b = s.instantiate(tmpl);
  // The object itself comes back at the same address, even though this component inside it was
  // destroyed and rebuilt.
  EXPECT_EQ(&b, &a);
  EXPECT_EQ(j.take(), (strings{"copied"})) << "built anew by its own copy rule";
  EXPECT_EQ(b.get_component<own_copy>()->setting, 7);
  EXPECT_EQ(b.get_component<engine::box_collider>()->size(), engine::vec3(1, 2, 3));
}

TEST_F(CopyPool, StaleHandlesDoNotSeeTheReusedCopy) {
  game_object& tmpl = with_children(s, j);
  s.make_template(tmpl);
  s.start();
  game_object& a = s.instantiate(tmpl);
  // One handle of each kind: to the object, to a child's transform and to a component. All three
  // targets will be in use again at the same addresses, so a handle that trusted its address alone
  // would see the new life.
  engine::Ref<game_object> obj(a);
  engine::Ref<engine::transform> child(a.get_transform().child(0));
  engine::Ref<recorder> comp = a.get_component<recorder>();
  // Due after 1 s, while the plain destroy() after it ends this life within the next frame.
  s.destroy(a, 1.0f);  // a late destroy still waiting when the copy is reused
  s.destroy(a);
  s.run_frame(frame_dt);
  game_object& b = s.instantiate(tmpl);
  // Has to be the same object, or the dead handles below would prove nothing about reuse.
  ASSERT_EQ(&b, &a);
  EXPECT_EQ(obj.get(), nullptr);
  EXPECT_EQ(child.get(), nullptr);
  EXPECT_EQ(comp.get(), nullptr);
  // Access through a dead handle throws instead of reaching into the new life.
  EXPECT_THROW((void)comp->label, engine::missing_reference);
  engine::Ref<game_object> fresh(b);
  // 60 frames of 0.02 s make 1.2 s, past the moment when the late destroy would have come due.
  for (int i = 0; i < 60; ++i) s.run_frame(frame_dt);
  EXPECT_EQ(fresh.get(), &b) << "the old late destroy does not reach the new life";
  EXPECT_TRUE(b.active_in_hierarchy());
}

TEST_F(CopyPool, DestroyAndInstantiateInOneFrame) {
  game_object& tmpl = with_children(s, j);
  s.make_template(tmpl);
  s.start();
  game_object& a = s.instantiate(tmpl);
  game_object* b = nullptr;
  auto& driver = s.create_object("Driver").add_component<recorder>();
  driver.on_frame_hook = [&](recorder&) {
    // The hook would act again on a later frame; once `b` is set it does nothing.
    if (b) return;
    s.destroy(a);
    b = &s.instantiate(tmpl);  // the destroy waits for the frame's end: a new copy is built
  };
  s.run_frame(frame_dt);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, &a);
  EXPECT_EQ(s.pooled_count(), 1u);
  EXPECT_TRUE(b->active_in_hierarchy());
  // By now the frame has ended and `a` is parked, so this copy takes it.
  EXPECT_EQ(&s.instantiate(tmpl), &a);
}

TEST_F(CopyPool, ParentDestroyedWithPooledChildren) {
  game_object& tmpl = with_children(s, j);
  s.make_template(tmpl);
  auto& holder = s.create_object("Holder");
  s.start();
  game_object& a = s.instantiate(tmpl, &holder.get_transform());
  game_object& b = s.instantiate(tmpl, &holder.get_transform());
  s.run_frame(frame_dt);
  (void)j.take();
  s.destroy(holder);
  s.run_frame(frame_dt);
  // Both copies are disabled before either is destroyed, so a destroyed callback can count on the
  // whole group being off already.
  EXPECT_EQ(j.take(), (strings{"tracer.disabled", "tracer.disabled", "tracer.destroyed", "tracer.destroyed"}));
  // Just the holder was destroyed, yet the copies below it are parked one by one; the holder is no
  // copy and goes for good.
  EXPECT_EQ(s.pooled_count(), 2u);
  EXPECT_EQ(s.find("/Holder"), nullptr);
  auto& elsewhere = s.create_object("Elsewhere");
  game_object& c = s.instantiate(tmpl, &elsewhere.get_transform());
  // Which of the two is taken first is left open.
  EXPECT_TRUE(&c == &a || &c == &b);
  EXPECT_EQ(c.get_transform().parent(), &elsewhere.get_transform());
  // Paths have to follow the copy to its new parent, down to its children.
  EXPECT_EQ(s.find("/Elsewhere/Tracer"), &c);
  EXPECT_EQ(s.find("/Elsewhere/Tracer/Streak"), &c.get_transform().child(0)->object());
  EXPECT_TRUE(c.active_in_hierarchy());
}

TEST_F(CopyPool, ALineOfCopiesSharesOnePoolAndCopiesFromItsOriginal) {
  // Each copy in the line is made from the one before it, as a thrown orb copies itself.
  game_object& tmpl = with_routine(s, j);
  s.make_template(tmpl);
  s.start();
  game_object& a = s.instantiate(tmpl);
  // Changed on this copy alone, so `b` starts with 5 while the template keeps 3.
  a.get_component<counter>()->step = 5;
  game_object& b = s.instantiate(a);
  s.destroy(a);
  s.run_frame(frame_dt);
  EXPECT_EQ(s.pooled_count(), 1u);
  // Set before the next copy is made: `c` must show 8, neither the 5 from the former life of its
  // object nor the template's 3.
  b.get_component<counter>()->step = 8;
  game_object& c = s.instantiate(b);
  // `c` is copied from `b` but takes the object of `a`, so both must draw on one pool.
  EXPECT_EQ(&c, &a);
  EXPECT_EQ(c.get_component<counter>()->step, 8) << "made from the original it copies, not the template";
  EXPECT_EQ(c.get_component<counter>()->inner.get(), &c.get_transform().child(0)->object());
}

TEST_F(CopyPool, ALineGoesOnAfterItsFirstOriginalIsDestroyed) {
  game_object& tmpl = with_routine(s, j);
  s.make_template(tmpl);
  s.start();
  game_object* thrown = &s.instantiate(tmpl);
  // From here the line lives on through its copies alone.
  s.destroy_immediate(tmpl);
  std::vector<game_object*> seen;
  for (int i = 0; i < 4; ++i) {
    // The copy is made before its original is destroyed, so it takes the object parked one round
    // earlier. The first round finds the pool empty and builds seen[0]; the second takes the first
    // thrown object, the third seen[0] again. Two objects take turns and one is left parked.
    game_object& next = s.instantiate(*thrown);
    s.destroy(*thrown);
    s.run_frame(frame_dt);
    seen.push_back(&next);
    thrown = &next;
  }
  EXPECT_EQ(s.pooled_count(), 1u);
  EXPECT_EQ(seen[2], seen[0]) << "each throw takes the one destroyed before";
  EXPECT_EQ(seen[3], seen[1]);
}

TEST_F(CopyPool, ALineThatChangedShapeBuildsAnew) {
  game_object& tmpl = with_routine(s, j);
  s.make_template(tmpl);
  s.start();
  // Lives for one frame, just to leave a parked copy with the old set of components.
  s.destroy(s.instantiate(tmpl));
  s.run_frame(frame_dt);
  tmpl.add_component<recorder>();  // the template gains a component
  game_object& b = s.instantiate(tmpl);
  EXPECT_EQ(s.pooled_count(), 0u) << "the parked copy no longer fits and is freed";
  EXPECT_TRUE(b.get_component<recorder>());
}

TEST_F(CopyPool, ACopyMadeAheadIsWhatANewCopyWouldBe) {
  for (const template_case& c : template_cases()) {
    SCOPED_TRACE(c.name);
    scene sc;
    game_object& tmpl = c.build(sc, j);
    engine::transform* parent = tmpl.get_transform().parent();
    sc.make_template(tmpl);
    sc.start();
    sc.run_frame(frame_dt);
    // Counted before anything is made ahead, to show that waiting copies are not part of the
    // scene.
    const std::size_t objects = sc.object_count();
    (void)j.take();
    // The number asked for is how many should be waiting, not how many to add, and the result is
    // how many were made. That is why the same call then gives 0.
    EXPECT_EQ(sc.prepare_copies(tmpl, 1), 1u);
    EXPECT_EQ(sc.prepare_copies(tmpl, 1), 0u) << "one is waiting already";
    EXPECT_EQ(sc.object_count(), objects) << "nothing joins the scene";
    EXPECT_EQ(sc.pooled_count(), 1u);
    // Building a copy runs its constructors, so the lines of own_copy may appear; created and
    // enabled must wait until the copy is taken.
    for (const std::string& line : j.take())
      EXPECT_TRUE(line == "copied" || line == "dtor") << line << ": no callback runs for a copy made ahead";

    game_object& ahead = sc.instantiate(tmpl, {1, 2, 3}, engine::identity_rotation(), parent);
    EXPECT_EQ(sc.pooled_count(), 0u) << "the copy made ahead is taken";
    const strings ahead_started = j.take();
    game_object& twin = sc.instantiate(tmpl, {1, 2, 3}, engine::identity_rotation(), parent);
    EXPECT_EQ(ahead_started, j.take());
    EXPECT_EQ(describe(ahead), describe(twin));
    const auto& siblings = parent ? parent->children() : sc.root_transforms();
    ASSERT_GE(siblings.size(), 2u);
    // The twin was made last, so the copy before it must be the second from the end: it takes its
    // place among its siblings when it is taken, not when it was made.
    EXPECT_EQ(siblings[siblings.size() - 2], &ahead.get_transform()) << "in the place a new copy takes";
    if (auto k = ahead.get_component<counter>()) {
      EXPECT_EQ(k->inner.get(), &ahead.get_transform().child(0)->object()) << "mapped to the copy";
      // The count must not include the time spent waiting in the pool, so it has to match that of
      // the twin made beside it.
      sc.run_frame(frame_dt);
      sc.run_frame(frame_dt);
      EXPECT_EQ(k->frames, twin.get_component<counter>()->frames);
      EXPECT_GT(k->frames, 0);
    }
    if (auto r = ahead.get_component<recorder>()) {
      EXPECT_EQ(r->target.get(), &ahead.get_transform().child(1)->object());
      EXPECT_FALSE(ahead.get_transform().child(1)->object().active_self());
    }
  }
}

// Only the templates that some component names are made ahead; a reference to a template's
// own part names no original.
TEST_F(CopyPool, TheTemplatesThatComponentsNameAreMadeAhead) {
  auto& shot = s.create_object("Shot");
  shot.add_component<counter>();
  auto& big = s.create_object("Big");
  auto& part = s.create_object("Part", &big);
  // Big refers to nothing but its own child, so no component names Big itself as something to
  // copy.
  big.add_component<counter>().inner = engine::Ref<game_object>(part);
  s.make_template(shot);
  s.make_template(big);
  auto& gun = s.create_object("Gun");
  // The one reference from outside to a template, and so what makes Shot worth preparing.
  gun.add_component<counter>().inner = engine::Ref<game_object>(shot);
  s.start();
  // Three for Shot and none for Big; counting Big as well would give six.
  EXPECT_EQ(s.prepare_copies(3), 3u);
  EXPECT_EQ(s.pooled_count(), 3u);
  EXPECT_EQ(s.prepare_copies(3), 0u);
  game_object& fired = s.instantiate(shot);
  EXPECT_EQ(s.pooled_count(), 2u);
  EXPECT_EQ(fired.name(), "Shot");
  s.instantiate(big);
  EXPECT_EQ(s.pooled_count(), 2u) << "Big was built new";
}
