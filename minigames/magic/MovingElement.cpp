/*
 * Moves a magic element through its two phases and resolves what it hits. Until Move is called,
 * on_frame draws it to the hand point matching its tag; Move stores the target and sets
 * ShouldStart, and from then on on_frame calls Move again to follow that target. The same frames
 * start a growth routine, with DoOnce passed back and forth between the two. Trigger contacts go
 * to StrikeEnemy or to an explosive, and a finished hit deactivates the object.
 */
#include "minigames/magic/MovingElement.hpp"

#include "core/rules/take_out.hpp"
#include "enemies/movers/MovingEnemyController.hpp"
#include "minigames/magic/EnemyBoss.hpp"
#include "minigames/magic/MagicPlayer.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "props/explosives/ExplodeNow.hpp"

namespace trackshot {

void MovingElement::fields(engine::field_visitor& v) {
  engine::field(v, "OrigTarget", OrigTarget);
  engine::field(v, "ShouldStart", ShouldStart);
  engine::field(v, "Mat", Mat);
  engine::field(v, "MovingSpeed", MovingSpeed);
  engine::field(v, "Explosion", Explosion);
  engine::field(v, "UseDelay", UseDelay);
  engine::field(v, "DelayDur", DelayDur);
  engine::field(v, "MoveTowardsPlayer", MoveTowardsPlayer);
  engine::field(v, "GrabbingSpeed", GrabbingSpeed);
  engine::field(v, "DoOnce", DoOnce);
  engine::field(v, "TimeToIncreaseColliderSize", TimeToIncreaseColliderSize);
  engine::field(v, "ColliderSize", ColliderSize);
  engine::field(v, "Sc", Sc);
}

void MovingElement::on_first_frame() { Sc = object().get_component<engine::sphere_collider>(); }

// Clearing the flag lets on_frame start a new growth routine if the object is enabled again, once
// DoOnce is false too.
void MovingElement::on_disabled() { growing_ = false; }

void MovingElement::on_frame() {
  const float dt = scene_ref().clock().delta();
  if (!ShouldStart) {
    HoverAtHand(dt);
    return;
  }
  // Passing the stored target back in only repeats the step: the target's position is read anew,
  // and the two fields Move writes keep their values.
  Move(*OrigTarget);
  // The routine clears DoOnce after each growth step and this block sets it again. growing_ keeps
  // that from starting a second routine, which would double the growth rate.
  if (!DoOnce) {
    if (!growing_) start_routine(TimerForColliderSize());
    growing_ = true;
    DoOnce = true;
  }
}

void MovingElement::HoverAtHand(float dt) {
  const MagicPlayer& player = *MagicPlayer::instance;
  const engine::game_object& self = object();
  const engine::Ref<engine::transform>* hand = nullptr;
  if (self.compare_tag("Fire"))
    hand = &player.HoldingFirePosition;
  else if (self.compare_tag("Electric"))
    hand = &player.HoldingElectricPosition;
  else if (self.compare_tag("Bubble"))
    hand = &player.HoldingBubblePosition;
  // An element whose tag matches none of the three kinds has no hand point and stays where it is.
  if (!hand) return;
  engine::transform& t = get_transform();
  t.set_position(engine::move_towards(t.position(), (*hand)->position(), GrabbingSpeed * dt));
}

void MovingElement::Move(engine::transform& target) {
  engine::transform& t = get_transform();
  const float dt = scene_ref().clock().delta();
  t.set_position(engine::move_towards(t.position(), target.position(), MovingSpeed * dt));
  OrigTarget = &target;
  // This switches on_frame from hovering to homing; nothing in this class switches it back.
  ShouldStart = true;
}

// One long-lived routine plays the growth steps: each waits its time from the frame after the
// previous step, as a step scheduled anew on that frame would.
engine::routine MovingElement::TimerForColliderSize() {
  while (true) {
    co_await engine::wait_seconds(TimeToIncreaseColliderSize);
    // A bubble grows as a whole, while the other kinds keep their visible size and only widen
    // their reach. With the defaults a radius of 0.5 becomes 1.0 after five steps, which takes at
    // least 0.1 seconds.
    if (object().compare_tag("Bubble")) {
      engine::transform& t = get_transform();
      t.set_local_scale(t.local_scale() + engine::vec3{ColliderSize});
    } else {
      Sc->set_radius(Sc->radius() + ColliderSize);
    }
    DoOnce = false;
    co_await engine::next_frame();
  }
}

void MovingElement::on_trigger_enter(engine::collider& other) {
  // The enemy tag is looked up on the root, so a collider on any child of an enemy counts. The
  // explosive tag must be on the touched object itself.
  engine::game_object& root = other.get_transform().root().object();
  if (root.compare_tag("Enemy")) StrikeEnemy(root, other);
  if (other.object().compare_tag("Explosive")) {
    other.object().get_component<ExplodeNow>()->Boom();
    object().set_active(false);
  }
}

void MovingElement::StrikeEnemy(engine::game_object& root, engine::collider& other) {
  if (object().compare_tag("Bubble")) {
    // A bubble counts out whatever it wraps, the boss included.
    if (auto walker = root.get_component<MovingEnemyController>()) {
      walker->Bubble->set_active(true);
      walker->MovingSpeed = 0;
      walker->SMR->set_material(Mat);
    }
    take_out(root);
    object().set_active(false);
    return;
  }
  // The boss is handled before the delay and walker cases, so a hit from a non-bubble element only
  // costs it damage and never reaches take_out here.
  if (auto boss = root.get_component<EnemyBoss>()) {
    boss->TakeDamage(Mat);
    object().set_active(false);
    return;
  }
  // The enemy stops and shows its effects at once, but the knock-out waits. The element stays
  // active meanwhile because its own routine has to finish the job. This path needs a
  // MovingEnemyController on the root, while the immediate one below also accepts enemies without
  // it.
  if (UseDelay) {
    root.get_component<MovingEnemyController>()->MovingSpeed = 0;
    SpawnHitEffects(root);
    start_routine(Delay(&other));
    return;
  }
  if (auto walker = root.get_component<MovingEnemyController>()) {
    walker->MovingSpeed = 0;
    walker->SMR->set_material(Mat);
  }
  if (auto anim = root.get_component<engine::animator>()) anim->set_enabled(false);
  take_out(root);
  SpawnHitEffects(root);
  object().set_active(false);
}

void MovingElement::SpawnHitEffects(engine::game_object& root) {
  // Effects appear at the position of the thrown-at target, not at the contact point, and become
  // children of the root that was struck.
  const engine::vec3 at = OrigTarget->position();
  for (const auto& effect : Explosion)
    scene_ref().instantiate(*effect, at, engine::identity_rotation(), &root.get_transform());
}

engine::routine MovingElement::Delay(engine::Ref<engine::collider> other) {
  co_await engine::wait_seconds(DelayDur);
  // This finishes what the immediate path does in one go: material, animator off, take_out. The
  // effects are left out because StrikeEnemy spawned them before the wait.
  engine::game_object& root = other->get_transform().root().object();
  root.get_component<MovingEnemyController>()->SMR->set_material(Mat);
  root.get_component<engine::animator>()->set_enabled(false);
  take_out(root);
  object().set_active(false);
}

}  // namespace trackshot
