/*
 * Flies one thrown boss element from its spawn pose to the magic player. The first frame fills EB,
 * Position and Rotation, so it must have run before MoveNow, which reads all three. MoveNow starts
 * the flight and stores a resting copy in the boss's BossElement and BossElementMover. After that
 * on_frame homes on the player and removes the element by distance, while the trigger callback
 * reports a failed level on contact.
 */
#include "minigames/magic/MoveBossElement.hpp"

#include "core/GameManager.hpp"
#include "minigames/magic/EnemyBoss.hpp"
#include "minigames/magic/MagicPlayer.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"

namespace trackshot {

void MoveBossElement::fields(engine::field_visitor& v) {
  engine::field(v, "MovingSpeed", MovingSpeed);
  engine::field(v, "MovingNow", MovingNow);
  engine::field(v, "ObjToInstantiate", ObjToInstantiate);
  engine::field(v, "DelayInstantiation", DelayInstantiation);
  engine::field(v, "DoOnce", DoOnce);
  engine::field(v, "EB", EB);
  engine::field(v, "Position", Position);
  engine::field(v, "Rotation", Rotation);
  engine::field(v, "TimeToDecreaseElementSize", TimeToDecreaseElementSize);
  engine::field(v, "DecreaseSize", DecreaseSize);
  engine::field(v, "DefaultSize", DefaultSize);
}

void MoveBossElement::on_first_frame() {
  EB = EnemyBoss::ins;
  Position = get_transform().position();
  Rotation = get_transform().rotation();
}

void MoveBossElement::MoveNow() {
  MovingNow = true;
  // A repeated call keeps the element flying but makes no second copy and starts no second shrink
  // routine.
  if (DoOnce) return;
  engine::key_store& keys = scene_ref().keys();
  if (keys.get_int("TutShownForLevel5") == 0) {
    // The first boss throw ever: the game stands still on the shield hint until the shield
    // control is pressed.
    keys.set_int("TutShownForLevel5", 1);
    MagicPlayer::instance->UseShieldTut->set_active(true);
    scene_ref().clock().set_time_scale(0);
  }
  engine::game_object& next = scene_ref().instantiate(*ObjToInstantiate, Position, Rotation);
  EnemyBoss& boss = *EB;
  boss.BossElement = &next;
  boss.BossElementMover = next.get_component<MoveBossElement>();
  MoveBossElement& mover = *boss.BossElementMover;
  // The copy must wait at full size, so its flight flag and scale are set here whatever state the
  // template was in.
  mover.MovingNow = false;
  mover.get_transform().set_local_scale(engine::vec3{DefaultSize});
  if (object().active_in_hierarchy()) start_routine(TimerToDecreaseSize());
  DoOnce = true;
}

void MoveBossElement::on_frame() {
  if (!MovingNow) return;
  const MagicPlayer& player = *MagicPlayer::instance;
  const engine::vec3 goal = player.get_transform().position();
  engine::transform& t = get_transform();
  t.set_position(
      engine::move_towards(t.position(), goal, MovingSpeed * scene_ref().clock().delta()));
  const float d = engine::distance(t.position(), goal);
  // Distance is measured after this frame's step. At 2.9 units a raised shield destroys the
  // element, while without the shield it flies on until it is under 0.5.
  if (d < shield_reach && player.IsShieldActivated) {
    scene_ref().destroy(object());
    return;
  }
  if (d < spent_distance) scene_ref().destroy(object());
}

// It shrinks for as long as it flies; nothing stops it at zero.
engine::routine MoveBossElement::TimerToDecreaseSize() {
  while (true) {
    // With the defaults, scale 2 loses 0.1 every 0.3 seconds, so it would take 20 steps, about 6
    // seconds of flight, to reach zero.
    co_await engine::wait_seconds(TimeToDecreaseElementSize);
    engine::transform& t = get_transform();
    t.set_local_scale(t.local_scale() - engine::vec3{DecreaseSize});
  }
}

void MoveBossElement::on_trigger_enter(engine::collider& other) {
  if (other.object().compare_tag("Player")) GameManager::ins->LevelFailedFunction();
}

}  // namespace trackshot
