// The shared rules where their callers' tests do not pin them: the fire gate's timing, and
// which roots a shot or a blast finds an enemy's health on.

#include <gtest/gtest.h>

#include <vector>

#include "core/rules/enemy_health.hpp"
#include "core/rules/fire_gate.hpp"
#include "platform/scene/scene.hpp"

namespace {

// The caller owns the due time and the gate moves it only on a pass. It counts from the moment
// that passed, not from a fixed grid: passing at 0.12 makes the next due at 0.22, so 0.20 is
// refused and 0.24 passes. Polled every 0.04 s, the trigger fires every 0.12 s.
TEST(FireGate, OpensOncePerIntervalAndNeverEarly) {
  float next = 0;
  struct row {
    double now;
    bool fires;
  };
  // 10 shots a second: due at 0, 0.1, 0.2 ...; a held trigger polled every 0.04 s.
  const std::vector<row> rows{{0.0, true}, {0.04, false}, {0.08, false}, {0.12, true},
                              {0.16, false}, {0.20, false}, {0.24, true}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.now);
    EXPECT_EQ(trackshot::pass_fire_gate(next, r.now, 10), r.fires);
  }
  EXPECT_FLOAT_EQ(next, 0.34f) << "the next shot is one interval after the last that passed";
}

// The smallest enemy kind: health has no floor at zero, so each hit's full damage can be read from
// the running total.
class Target : public engine::behaviour<Target>, public trackshot::enemy_health {
 public:
  static constexpr std::string_view component_name = "Target";
  float health = 30;
  int head_shots = 0;
  void lose_health(float amount) override { health -= amount; }
  void on_head_shot() override { ++head_shots; }
};

TEST(EnemyHealth, ShotsAndBlastsFindAKindOnlyOnARootTaggedEnemy) {
  engine::scene s;
  engine::game_object& enemy = s.create_object("Enemy");
  enemy.set_tag("Enemy");
  Target& target = enemy.add_component<Target>();
  engine::game_object& untagged = s.create_object("Friend");
  untagged.add_component<Target>();
  // Has the tag but no health component, the reverse of the untagged object above. Both conditions
  // are needed for a hit to count.
  engine::game_object& bare = s.create_object("Crate");
  bare.set_tag("Enemy");
  s.start();

  EXPECT_EQ(trackshot::shot_health(enemy), &target);
  EXPECT_EQ(trackshot::blast_health(enemy), &target);
  EXPECT_EQ(trackshot::shot_health(untagged), nullptr) << "an untagged root is no enemy";
  EXPECT_EQ(trackshot::blast_health(untagged), nullptr);
  EXPECT_EQ(trackshot::shot_health(bare), nullptr) << "a tagged root without a kind has no health";

  // A body shot costs 10, taking 30 to 20. A head shot costs 100 and also calls the head-shot
  // hook, giving -80, and a blast costs another 100, giving -180.
  trackshot::shoot_enemy(target, false);
  EXPECT_FLOAT_EQ(target.health, 20);
  EXPECT_EQ(target.head_shots, 0);
  trackshot::shoot_enemy(target, true);
  EXPECT_FLOAT_EQ(target.health, -80);
  EXPECT_EQ(target.head_shots, 1);
  trackshot::blast_enemy(target);
  EXPECT_FLOAT_EQ(target.health, -180);

  // No frame runs between the destroy and the lookup, so the lookup itself must turn the component
  // down.
  s.destroy(target);
  EXPECT_EQ(trackshot::shot_health(enemy), nullptr) << "a component on its way out is not hit";
}

}  // namespace
