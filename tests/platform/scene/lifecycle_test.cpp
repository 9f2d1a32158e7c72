/*
 * Pins down when and in what order a scene calls its components. Recorder components write
 * labelled lines into one shared journal, and the tests compare those lines with an exact expected
 * list. A typical test builds its objects, calls start, runs frames and reads the journal between
 * the steps, so setup has to be finished before the call whose effects are measured. The later
 * tests use the scene's own queries to check deferred destruction, missing references, tag
 * searches, template copies and object paths.
 */
#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"
#include "support/recorder.hpp"

using engine::game_object;
using engine::scene;
using test_support::journal;
using test_support::recorder;
using strings = std::vector<std::string>;

namespace {
constexpr float frame_dt = 0.02f;  // one physics step per frame

// Reports its first frame and nothing else. Its j has to be set before a frame runs, because
// on_first_frame uses it without a null check.
struct early : engine::behaviour<early> {
  static constexpr std::string_view component_name = "Early";
  journal* j = nullptr;
  int execution_order() const override { return -100; }
  void on_first_frame() override { j->add("early.first_frame"); }
};

struct SceneLifecycle : ::testing::Test {
  journal j;  // outlives the scene, whose teardown still records
  scene s;
  // Every recorder made here gets the address of the same journal, so lines from different objects
  // can be compared for order.
  recorder& add(game_object& o, const std::string& label) { return o.add_component<recorder>(&j, label); }
};
}  // namespace

TEST_F(SceneLifecycle, StartRunsCreatedAndEnabledThenFirstFrameBeforeStepAndFrame) {
  auto& a = s.create_object("A");
  add(a, "a");
  s.start();
  // take also empties the journal, so each expectation covers just what happened since the
  // previous take.
  EXPECT_EQ(j.take(), (strings{"a.created", "a.enabled"}));
  s.run_frame(frame_dt);
  EXPECT_EQ(j.take(), (strings{"a.first_frame", "a.physics_step", "a.frame", "a.late_frame"}));
  s.run_frame(frame_dt);
  // The second frame has no a.first_frame line: that callback runs once, the other three run
  // again.
  EXPECT_EQ(j.take(), (strings{"a.physics_step", "a.frame", "a.late_frame"}));
}

TEST_F(SceneLifecycle, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
  auto& level = s.create_object("Level");
  // Only the parent is switched off; the enemy's own flag is left alone, so its silence comes from
  // the inactive parent.
  level.set_active(false);
  auto& enemy = s.create_object("Enemy", &level);
  add(enemy, "enemy");
  s.start();
  s.run_frame(frame_dt);
  EXPECT_TRUE(j.take().empty());
  level.set_active(true);
  EXPECT_EQ(j.take(), (strings{"enemy.created", "enemy.enabled"}));
  // A second off and on cycle yields disabled and enabled but no further created, which belongs to
  // the first activation.
  level.set_active(false);
  level.set_active(true);
  EXPECT_EQ(j.take(), (strings{"enemy.disabled", "enemy.enabled"}));
}

TEST_F(SceneLifecycle, ActivationInsideAnotherCallbackIsSynchronousAndStartsNextFrame) {
  auto& late = s.create_object("Late");
  late.set_active(false);
  add(late, "late");
  auto& boss = s.create_object("Boss");
  auto& b = add(boss, "boss");
  // Drops the per-frame lines of boss from the journal, while its first_frame line and its hook
  // still come through.
  b.record_frames = false;
  b.on_frame_hook = [&](recorder&) {
    // The hook runs in the second frame too; without this return it would add "activating" and
    // "activated" to that frame's lines.
    if (late.active_self()) return;
    j.add("activating");
    late.set_active(true);
    j.add("activated");
  };
  s.start();
  (void)j.take();
  s.run_frame(frame_dt);
  // The object activated mid-frame is created before set_active returns, and gets its
  // first frame and callbacks from the next frame on.
  EXPECT_EQ(j.take(), (strings{"boss.first_frame", "activating", "late.created", "late.enabled", "activated"}));
  s.run_frame(frame_dt);
  EXPECT_EQ(j.take(), (strings{"late.first_frame", "late.physics_step", "late.frame", "late.late_frame"}));
}

TEST_F(SceneLifecycle, CreatedRunsForEveryComponentOfAnObjectBeforeItsChildren) {
  auto& parent = s.create_object("P");
  add(parent, "p1");
  add(parent, "p2");
  auto& child = s.create_object("C", &parent);
  add(child, "c");
  s.start();
  // Each component is created and enabled before the next one is created, so p1 is already enabled
  // when p2.created runs.
  EXPECT_EQ(j.take(), (strings{"p1.created", "p1.enabled", "p2.created", "p2.enabled", "c.created", "c.enabled"}));
}

TEST_F(SceneLifecycle, DisabledComponentIsCreatedButNotEnabledNorCalled) {
  auto& o = s.create_object("O");
  auto& r = add(o, "r");
  // Switched off before start, so the scene has to keep apart being created from being enabled.
  r.set_enabled(false);
  s.start();
  s.run_frame(frame_dt);
  EXPECT_EQ(j.take(), (strings{"r.created"}));
  // The first frame was held back while the component was off, so r.first_frame appears now, in
  // the second frame of the scene.
  r.set_enabled(true);
  s.run_frame(frame_dt);
  EXPECT_EQ(j.take(), (strings{"r.enabled", "r.first_frame", "r.physics_step", "r.frame", "r.late_frame"}));
}

TEST_F(SceneLifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  auto& o = s.create_object("O");
  auto& r = add(o, "r");
  auto& killer = s.create_object("Killer");
  auto& k = add(killer, "k");
  k.record_frames = false;
  // The handle can be asked whether the object still exists; the plain references o and r must not
  // be used once the frame has destroyed it.
  engine::Ref<game_object> handle(o);
  s.start();
  s.run_frame(frame_dt);
  (void)j.take();
  r.record_frames = true;
  // O comes before Killer in the scene, so r.frame is already recorded when this hook marks O. The
  // late_frame loop comes afterwards and skips it, so r.disabled and r.destroyed follow directly.
  k.on_frame_hook = [&](recorder&) {
    if (handle) s.destroy(*handle);
  };
  s.run_frame(frame_dt);
  // Still there during the frame it was destroyed in, gone after; later loops skip it.
  EXPECT_EQ(j.take(), (strings{"r.physics_step", "r.frame", "r.disabled", "r.destroyed"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(s.find("/O"), nullptr);
}

TEST_F(SceneLifecycle, DestroyAfterDelayWaitsGameTime) {
  auto& o = s.create_object("O");
  engine::Ref<game_object> handle(o);
  s.start();
  s.destroy(o, 0.1f);
  // Four frames make 0.08 s, short of the 0.1 s delay; the fifth reaches 0.1 s and the object is
  // gone when that frame returns.
  for (int i = 0; i < 4; ++i) s.run_frame(frame_dt);
  EXPECT_TRUE(handle);
  s.run_frame(frame_dt);
  EXPECT_FALSE(handle);
}

TEST_F(SceneLifecycle, ExecutionOrderRunsBeforeSceneOrder) {
  add(s.create_object("A"), "a").record_frames = false;
  // B is created after A, so scene order alone would put a.first_frame first; the order of -100
  // moves early ahead of it.
  s.create_object("B").add_component<early>().j = &j;
  s.start();
  (void)j.take();
  s.run_frame(frame_dt);
  EXPECT_EQ(j.take(), (strings{"early.first_frame", "a.first_frame"}));
}

TEST_F(SceneLifecycle, MissingReferenceEndsOnlyTheCallback) {
  auto& o = s.create_object("O");
  auto& r = add(o, "r");
  r.record_frames = false;
  // Using the unset target leaves the hook at that line, so "after" is not recorded. The second
  // frame still calls the hook, which shows that the component stays in use after the failure.
  r.on_frame_hook = [&](recorder& self) {
    j.add("before");
    self.target->set_name("never");  // unset reference
    j.add("after");
  };
  s.start();
  // The count does not belong to this scene, so the test compares it with an earlier reading: two
  // frames, two more misses.
  const auto before = engine::missing_references::count();
  s.run_frame(frame_dt);
  s.run_frame(frame_dt);
  // The lines from start and the first frame are still in the journal, so the test counts single
  // entries and does not compare the whole list.
  auto lines = j.take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "before"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "after"), 0);
  EXPECT_EQ(engine::missing_references::count(), before + 2);
}

TEST_F(SceneLifecycle, TagSearchFindsActiveObjectsOnly) {
  auto& a = s.create_object("A");
  a.set_tag("Enemy");
  auto& b = s.create_object("B");
  b.set_tag("Enemy");
  b.set_active(false);
  auto& c = s.create_object("C", &a);
  c.set_tag("Enemy");
  s.start();
  // A and its child C count; B has the tag but is inactive.
  EXPECT_EQ(s.count_with_tag("Enemy"), 2);
  // Switching off A takes C out of the search as well, though C's own flag is unchanged, so the
  // count drops from 2 to 0.
  a.set_active(false);
  EXPECT_EQ(s.count_with_tag("Enemy"), 0);
}

TEST_F(SceneLifecycle, InstantiateCopiesTreeAndRemapsInnerReferences) {
  auto& tmpl = s.create_object("Enemy");
  auto& head = s.create_object("Head", &tmpl);
  auto& outside = s.create_object("Outside");
  auto& r = add(tmpl, "e");
  // One reference points inside the copied tree and the other, on head, points outside it, because
  // copying treats the two differently.
  r.target = engine::Ref<game_object>(head);
  auto& r2 = add(head, "h");
  r2.target = engine::Ref<game_object>(outside);
  s.make_template(tmpl);
  s.start();
  EXPECT_TRUE(j.take().empty());  // templates never run
  auto& copy = s.instantiate(tmpl, {1, 2, 3}, engine::identity_rotation());
  // The copy's callbacks have run by the time instantiate returns, parent before child, with no
  // frame in between.
  EXPECT_EQ(j.take(), (strings{"e.created", "e.enabled", "h.created", "h.enabled"}));
  EXPECT_EQ(copy.get_transform().position(), engine::vec3(1, 2, 3));
  auto copy_rec = copy.get_component<recorder>();
  ASSERT_TRUE(copy_rec);
  // The inner reference now leads to the copy's own child and not to the template's Head.
  EXPECT_EQ(copy_rec->target.get(), &copy.get_transform().child(0)->object());
  auto head_rec = copy.get_transform().child(0)->object().get_component<recorder>();
  // A reference that leaves the tree is kept, so the copy shares the same Outside object with the
  // template.
  EXPECT_EQ(head_rec->target.get(), &outside);
}

TEST_F(SceneLifecycle, PathsNameEqualSiblingsByIndex) {
  auto& lvl = s.create_object("Level 3");
  s.create_object("Enemy", &lvl);
  auto& e2 = s.create_object("Enemy", &lvl);
  auto& head = s.create_object("Head", &e2);
  head.set_id("h");
  // The index counts from zero among siblings of the same name, so Enemy[1] is the second one and
  // Enemy[2] finds nothing.
  EXPECT_EQ(s.find("/Level 3/Enemy[1]/Head"), &head);
  // path writes an index just where siblings share a name, and its result can be passed back to
  // find.
  EXPECT_EQ(head.path(), "/Level 3/Enemy[1]/Head");
  EXPECT_EQ(s.find("#h"), &head);
  EXPECT_EQ(s.find("/Level 3/Enemy[2]"), nullptr);
}
