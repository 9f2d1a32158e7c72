/*
 * Drives the player of the magic levels: walking the waypoint track, steering by joystick, and
 * grabbing and throwing elements by tap. on_frame runs progress, walk, steer and tap in that
 * order. A tap on a pickup leads through GrabFrom, which stores Element and sets canthrow; a tap
 * on a target then leads through ThrowAt, which launches Element and clears canthrow. The walk
 * depends on Counts, the index of the current waypoint, and on the live-enemy count in
 * GameManager. Tutorial panels follow flags in the key store.
 */
#include "minigames/magic/MagicPlayer.hpp"

#include "core/GameManager.hpp"
#include "core/list_at.hpp"
#include "core/rules/turn_toward.hpp"
#include "core/track/WayPoints.hpp"
#include "enemies/movers/MovingEnemyController.hpp"
#include "minigames/magic/EnemyBoss.hpp"
#include "minigames/magic/FireElement.hpp"
#include "minigames/magic/MovingElement.hpp"
#include "platform/anim/animator.hpp"
#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/input/input_state.hpp"
#include "platform/math/saturating.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

namespace {
constexpr float tap_ray_length = 100;
// The bar heads for the distance minus this, so it reads empty just short of the end.
constexpr float bar_end_margin = 3;
constexpr float bar_rate = 3;
constexpr float turn_rate = 3;

void hide(const engine::Ref<engine::game_object>& o) { o->set_active(false); }
}  // namespace

void MagicPlayer::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "Idle", Idle);
  engine::field(v, "Walk", Walk);
  engine::field(v, "Grab", Grab);
  engine::field(v, "Throw", Throw);
  engine::field(v, "canthrow", canthrow);
  engine::field(v, "Element", Element);
  engine::field(v, "Tut1", Tut1);
  engine::field(v, "Tut2", Tut2);
  engine::field(v, "TutForLevel2", TutForLevel2);
  engine::field(v, "joystick", joystick);
  engine::field(v, "idlestate", idlestate);
  engine::field(v, "IsWalking", IsWalking);
  engine::field(v, "Speed", Speed);
  engine::field(v, "HoldingFirePosition", HoldingFirePosition);
  engine::field(v, "HoldingElectricPosition", HoldingElectricPosition);
  engine::field(v, "HoldingBubblePosition", HoldingBubblePosition);
  engine::field(v, "StartMoveToWaypoints", StartMoveToWaypoints);
  engine::field(v, "Counts", Counts);
  engine::field(v, "EndPoint", EndPoint);
  engine::field(v, "ProgressionBar", ProgressionBar);
  engine::field(v, "PlayerRot", PlayerRot);
  engine::field(v, "WalkingSpeed", WalkingSpeed);
  engine::field(v, "DefaultWalkingSpeed", DefaultWalkingSpeed);
  engine::field(v, "ShouldMove", ShouldMove);
  engine::field(v, "TimeToIdle", TimeToIdle);
  engine::field(v, "RaycastLayerToAvoid", RaycastLayerToAvoid);
  engine::field(v, "CurrentLevel", CurrentLevel);
  engine::field(v, "NextLevel", NextLevel);
  engine::field(v, "ShieldEffectToActivate", ShieldEffectToActivate);
  engine::field(v, "IsShieldActivated", IsShieldActivated);
  engine::field(v, "UseShieldTut", UseShieldTut);
}

void MagicPlayer::describe(engine::operations<MagicPlayer>& ops) {
  ops.add("PointerDown", &MagicPlayer::PointerDown);
  ops.add("PointerUp", &MagicPlayer::PointerUp);
}

void MagicPlayer::on_created() {
  instance = this;
  WaypointTracker::walker = this;
}

void MagicPlayer::on_first_frame() {
  // Kept because a stop point sets WalkingSpeed to 0 and needs the original value to resume.
  DefaultWalkingSpeed = WalkingSpeed;
  engine::key_store& keys = scene_ref().keys();
  if (keys.get_int("TutShown") == 1) {
    hide(Tut1);
    hide(Tut2);
  }
  // Level is counted from zero, so 1 is the second level; its own hint replaces the general ones.
  if (keys.get_int("Level") == 1 && keys.get_int("TutShownForLevel2") == 0) {
    TutForLevel2->set_active(true);
    hide(Tut1);
    hide(Tut2);
  }
  if (EndPoint) {
    const float d = engine::distance(get_transform().position(), EndPoint->position());
    // The starting distance is the bar's maximum, so it starts full and drains toward the end.
    ProgressionBar->set_range(ProgressionBar->min_value(), d);
    ProgressionBar->set_value(d);
  }
  const int level = keys.get_int("Level");
  // A save can hold any level number; the labels saturate rather than wrap.
  CurrentLevel->set_text(std::to_string(engine::saturating_add(level, 1)));
  NextLevel->set_text(std::to_string(engine::saturating_add(level, 2)));
}

void MagicPlayer::on_frame() {
  const float dt = scene_ref().clock().delta();
  // Each stage ends on its own missing reference without stopping the next.
  scene_ref().dispatch([&] { ProgressStep(dt); });
  scene_ref().dispatch([&] { WalkStep(dt); });
  scene_ref().dispatch([&] { SteerStep(dt); });
  scene_ref().dispatch([&] { TapStep(); });
}

void MagicPlayer::ProgressStep(float dt) {
  if (!EndPoint) return;
  const float d = engine::distance(get_transform().position(), EndPoint->position());
  const float now = ProgressionBar->value();
  // Eases instead of jumping: at 60 frames a second each frame closes 3/60, or 5 percent, of the
  // remaining gap.
  ProgressionBar->set_value(engine::lerp(now, d - bar_end_margin, bar_rate * dt));
}

void MagicPlayer::WalkStep(float dt) {
  GameManager& gm = *GameManager::ins;
  // StartMoveToWaypoints latches: the walk goes on even when the enemy count later differs from
  // Kills.
  if (!StartMoveToWaypoints && WayPoints::instance->Kills == gm.AllEnemies)
    StartMoveToWaypoints = true;
  if (!StartMoveToWaypoints) return;
  if (gm.AllEnemies <= 0) {
    gm.LevelComplete();
    return;
  }
  // Past the last waypoint there is nothing left to follow; the test must come before FollowTrack,
  // which indexes WayTrack with Counts.
  if (Counts >= static_cast<int>(WayPoints::instance->WayTrack.size())) {
    gm.LevelComplete();
    return;
  }
  FollowTrack(dt);
}

// Turns toward the current waypoint, then either walks to it or, for a stop point, leaves the walk
// to StopPointStep. The turn comes first so the player also faces a stop point while held. Counts
// is not advanced here for an ordinary waypoint; in this class only StopPointStep does that.
void MagicPlayer::FollowTrack(float dt) {
  const engine::transform& w =
      *list_at(WayPoints::instance->WayTrack, Counts, "WayPoints.WayTrack");
  turn_toward(*PlayerRot, w.position(), turn_rate, dt);

  const WaypointTracker& tracker = *w.object().get_component<WaypointTracker>();
  if (tracker.Stopper) {
    StopPointStep(tracker);
    return;
  }
  // Cleared every walking frame, so an element grabbed on the way cannot be thrown.
  canthrow = false;
  SetBools(true, false, false);
  engine::transform& self = get_transform();
  self.set_position(engine::move_towards(self.position(), w.position(), WalkingSpeed * dt));
  // Lets the next stop point count once more.
  ShouldMove = false;
}

// A stop point holds the walk until the live count equals its own; it is then skipped.
void MagicPlayer::StopPointStep(const WaypointTracker& stop) {
  // With KillsToCheck at 2 and 4 enemies alive the speed stays 0; once the count is exactly 2, the
  // speed returns and Counts moves on.
  if (GameManager::ins->AllEnemies != stop.KillsToCheck) {
    WalkingSpeed = 0;
    return;
  }
  if (ShouldMove) return;
  ShouldMove = true;
  WalkingSpeed = DefaultWalkingSpeed;
  ++Counts;
}

// Moves by the joystick and changes the animator only when the stick goes from rest to motion or
// back; IsWalking and idlestate remember which was set last.
void MagicPlayer::SteerStep(float dt) {
  const float h = joystick->horizontal();
  const float v = joystick->vertical();
  get_transform().translate(engine::vec3{h * Speed * dt, 0, v * Speed * dt});
  if (h != 0 || v != 0) {
    idlestate = false;
    if (!IsWalking) {
      Anim->set_bool(Idle, false);
      Anim->set_bool(Walk, true);
      IsWalking = true;
    }
    return;
  }
  IsWalking = false;
  if (!idlestate) {
    Anim->set_bool(Idle, true);
    Anim->set_bool(Walk, false);
    idlestate = true;
  }
}

void MagicPlayer::TapStep() {
  const engine::input_state& in = engine::input_state::of(scene_ref());
  // Only the first finger acts, and only as it touches down: a finger already resting on the
  // joystick makes every other finger's tap count for nothing.
  if (in.touch_count() == 0 || in.get_touch(0).phase != engine::touch_phase::began) return;
  const engine::camera* cam = engine::camera::main(scene_ref());
  if (!cam) return;
  const engine::ray r = cam->screen_point_to_ray(in.get_touch(0).position);
  engine::raycast_hit hit;
  if (!engine::raycast(scene_ref(), r.origin, r.direction, hit, tap_ray_length,
                       RaycastLayerToAvoid))
    return;
  raycastHit = engine::stored_hit::from(hit);
  engine::log::debug("Something Hit");
  engine::log::debug(hit.collider->object().name());

  // Fire and Explosive are read from the object struck, Enemy from the root of its hierarchy, so a
  // hit on any part of an enemy counts. A grab needs empty hands and a throw needs an element in
  // them, which canthrow tells apart.
  engine::collider& struck = *hit.collider;
  if (struck.object().compare_tag("Fire") && !canthrow) GrabFrom(struck);
  engine::game_object& root = struck.get_transform().root().object();
  if (root.compare_tag("Enemy") && canthrow) {
    hide(Tut1);
    hide(Tut2);
    scene_ref().keys().set_int("TutShown", 1);
    // An enemy with neither component ends up without a throw.
    if (auto walker = root.get_component<MovingEnemyController>())
      ThrowAt(*walker->HitPoint);
    else if (auto boss = root.get_component<EnemyBoss>())
      ThrowAt(*boss->HitPoint);
  }
  if (struck.object().compare_tag("Explosive") && canthrow) {
    hide(Tut1);
    hide(Tut2);
    scene_ref().keys().set_int("TutShown", 1);
    ThrowAt(struck.get_transform());
  }
}

void MagicPlayer::GrabFrom(engine::collider& pickup) {
  engine::key_store& keys = scene_ref().keys();
  if (keys.get_int("TutShown") == 0) {
    hide(Tut1);
    Tut2->set_active(true);
  }
  if (keys.get_int("TutShownForLevel2") == 0) {
    hide(Tut1);
    hide(Tut2);
    hide(TutForLevel2);
    keys.set_int("TutShownForLevel2", 1);
  }
  engine::transform* parent = pickup.get_transform().parent();
  if (auto source =
          parent ? parent->object().get_component<FireElement>() : engine::Ref<FireElement>()) {
    source->EnableFire();
    // Until Respawner has filled Go, FireBall is the element just activated; after that it is Go.
    // It must be read now, since Respawner will point Go at the next element.
    const engine::Ref<engine::game_object>& held =
        source->ShouldRespawn && source->Go ? source->Go : source->FireBall;
    Element = held->get_component<MovingElement>();
  }
  pickup.object().set_active(false);
  SetBools(false, true, false);
  canthrow = true;
}

// With no element to launch the hands stay as they are: still holding, still grabbing.
void MagicPlayer::ThrowAt(engine::transform& target) {
  Element->Move(target);
  ThrowAnimation();
}

void MagicPlayer::ThrowAnimation() {
  // Blocks a second throw until the next grab, without waiting for the animation.
  canthrow = false;
  SetBools(false, false, true);
  start_routine(Coro());
}

engine::routine MagicPlayer::Coro() {
  co_await engine::wait_seconds(TimeToIdle);
  SetBools(true, false, false);
}

// Sets the three hand states together so that an old one does not linger; each caller passes
// exactly one true. Walk is left to SteerStep.
void MagicPlayer::SetBools(bool idle, bool grab, bool thrown) {
  Anim->set_bool(Idle, idle);
  Anim->set_bool(Grab, grab);
  Anim->set_bool(Throw, thrown);
}

void MagicPlayer::PointerDown() {
  engine::key_store& keys = scene_ref().keys();
  // Storing 2 makes this run once: it restores normal time and removes the shield hint.
  if (keys.get_int("TutShownForLevel5") == 1) {
    scene_ref().clock().set_time_scale(1);
    hide(UseShieldTut);
    keys.set_int("TutShownForLevel5", 2);
  }
  ShieldEffectToActivate->set_active(true);
  IsShieldActivated = true;
}

void MagicPlayer::PointerUp() {
  ShieldEffectToActivate->set_active(false);
  IsShieldActivated = false;
}

// The root's tag is tested, so touching any collider of an enemy fails the level; a collision
// without a transform is ignored.
void MagicPlayer::on_collision_enter(const engine::collision& c) {
  engine::transform* t = c.get_transform();
  if (t && t->root().object().compare_tag("Enemy")) GameManager::ins->LevelFailedFunction();
}

}  // namespace trackshot
