/*
 * Plays the boss fight in stepped frames and checks its throw cycle, the shield against it and its
 * death. Each test builds a boss_arena, which has already run one frame, then calls play() to set
 * the fight going; run_for brackets the moments that matter. Results are read from the boss, the
 * element it holds, the stored hint key and the arena's panels.
 */
#include <gtest/gtest.h>

#include "minigames/magic/magic_fixture.hpp"
#include "platform/store/key_store.hpp"

namespace {

using magic_test::arena;
using magic_test::vec3;

vec3 at(const engine::game_object& o) { return o.get_transform().position(); }

// The boss stands 12 units ahead; its element travels at 10 units a second.
struct boss_arena {
  // The hint key goes in before start(). The default 2 is the value a finished hint leaves, so
  // throws fly without a freeze; 0 is a player who has not met the hint.
  explicit boss_arena(int shield_hint = 2) {
    a.s.keys().set_int("TutShownForLevel5", shield_hint);
    b = a.add_boss({0, 0, 12});
    a.start();
  }
  arena a;
  magic_test::boss b;
};

TEST(EnemyBossRhythm, StartsOnceWithPlayAndThrowsAfterTheSwelling) {
  boss_arena t;
  t.a.run_for(3);
  EXPECT_FALSE(t.b.held->active_self()) << "nothing before play";
  EXPECT_FALSE(t.b.boss->Wait);
  t.a.play();
  t.a.frames(1);
  EXPECT_TRUE(t.b.held->active_self());
  const vec3 spot = at(*t.b.held);
  // One frame has passed since play(), so 5.9 more stops just short of the release at 6 seconds,
  // and the 0.2 further down steps past it.
  t.a.run_for(5.9);
  EXPECT_FALSE(t.b.mover->MovingNow);
  EXPECT_TRUE(t.b.anim->get_bool("Throw"));
  // The starting 2 plus 18 * 0.4 makes 9.2, a floor for the size and not its exact value.
  EXPECT_GT(t.b.held->get_transform().local_scale().x, 2 + 18 * 0.4f) << "it swelled while held";
  t.a.run_for(0.2);
  EXPECT_TRUE(t.b.mover->MovingNow) << "released 6 seconds in";
  ASSERT_NE(t.b.boss->BossElement.get(), t.b.held);
  engine::game_object& next = *t.b.boss->BossElement;
  EXPECT_EQ(at(next), spot) << "the successor waits where the first one was";
  EXPECT_EQ(next.get_transform().local_scale(), vec3(2));
  EXPECT_FALSE(t.b.boss->BossElementMover->MovingNow);
  t.a.run_for(2);
  EXPECT_FALSE(t.b.anim->get_bool("Throw")) << "rests for TimeToIdleAfterThrow";
}

TEST(EnemyBossRhythm, TheRaisedShieldDestroysTheElementAndItsAbsenceFailsTheLevel) {
  for (bool shielded : {true, false}) {
    boss_arena t;
    // The Ref goes false when its object is destroyed, which the raw pointer in t.b.held cannot
    // show.
    const engine::Ref<engine::game_object> first(t.b.held);
    t.a.play();
    if (shielded) t.a.player->PointerDown();
    // The release at 6 seconds plus about 1.1 for the 11.1 units from (1, 2, 11) to the player at
    // (0, 1, 0) fits within 8.
    t.a.run_for(8);
    EXPECT_EQ(t.a.failed(), !shielded) << (shielded ? "shielded" : "open");
    if (shielded) {
      EXPECT_FALSE(first) << "the shield destroyed the thrown element";
    }
  }
}

TEST(EnemyBossRhythm, TheFirstThrowOfAFreshInstallFreezesOnTheShieldHintOnlyOnce) {
  boss_arena t(0);
  t.a.play();
  t.a.run_for(6.1);
  EXPECT_FLOAT_EQ(t.a.s.clock().time_scale(), 0);
  EXPECT_TRUE(t.a.shield_tut->active_self());
  EXPECT_EQ(t.a.s.keys().get_int("TutShownForLevel5"), 1);
  const vec3 frozen = at(*t.b.held);
  // frames() still steps at time scale 0, where run_for would return at once.
  t.a.frames(30);
  EXPECT_EQ(at(*t.b.held), frozen) << "the thrown element stands still";
  t.a.player->PointerDown();
  EXPECT_FLOAT_EQ(t.a.s.clock().time_scale(), 1);
  t.a.run_for(8);
  EXPECT_FLOAT_EQ(t.a.s.clock().time_scale(), 1) << "the second throw does not freeze";
  EXPECT_FALSE(t.a.failed());
}

TEST(EnemyBossRhythm, AnElementFlyingWhenTheBossDiesStillFailsTheLevel) {
  boss_arena t;
  t.a.play();
  t.a.run_for(6.1);
  ASSERT_TRUE(t.b.mover->MovingNow);
  t.a.gm->LevelCompleteDelay = 3;
  // One hit takes 20, so the next blow kills while the element is in the air.
  t.b.boss->EnemyHealth = 20;
  t.b.boss->TakeDamage(engine::material{});
  EXPECT_TRUE(t.b.root->compare_tag("Untagged"));
  t.a.run_for(1.5);
  EXPECT_TRUE(t.a.failed()) << "before the win panel, LevelCompleteDelay after the death";
}

TEST(EnemyBossDamage, HitsReactDrainTheBarAndTheFifthKills) {
  boss_arena t;
  t.a.play();
  t.a.frames(1);
  EXPECT_TRUE(t.b.bar->active_self()) << "shown when the boss is enabled";
  for (int hit = 1; hit <= 4; ++hit) {
    t.b.boss->TakeDamage(engine::material{});
    const int reaction = t.b.anim->get_integer("RandomHit");
    EXPECT_GE(reaction, 0);
    EXPECT_LT(reaction, 3);
    EXPECT_NEAR(t.b.fill->fill_amount(), 1 - 0.2f * hit, 1e-5f);
    t.a.run_for(0.1);
  }
  t.a.run_for(1);
  EXPECT_EQ(t.b.anim->get_integer("RandomHit"), trackshot::EnemyBoss::no_hit_reaction);
  EXPECT_TRUE(t.b.root->compare_tag("Enemy"));
  engine::material killing;
  killing.color = engine::color{0, 1, 1, 1};
  t.b.boss->TakeDamage(killing);
  EXPECT_TRUE(t.b.root->compare_tag("Untagged"));
  EXPECT_FALSE(t.b.bar->active_self());
  EXPECT_FALSE(t.b.anim->enabled());
  EXPECT_EQ(t.b.boss->SMR->material().color, killing.color);
  EXPECT_FALSE(t.b.held->active_self()) << "the element in its hand goes";
  EXPECT_EQ(t.a.live(), 0);
  EXPECT_TRUE(t.a.gm->CheckLevelCompletion);
  // Longer than the 6 seconds a throw needs, so a rhythm that outlived the boss would show.
  t.a.run_for(10);
  EXPECT_FALSE(t.b.mover->MovingNow) << "no more throws";
}

}  // namespace

