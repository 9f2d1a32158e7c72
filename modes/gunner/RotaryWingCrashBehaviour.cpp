/*
 * Stays idle until IsDead is set, then each frame turns the object and moves it toward its goal.
 * Arrival at CrashPosition runs Crash, which settles the kill once and raises ExplodeNow for other
 * code to read. Arrival at the random point goes straight to PlayFallSound, with no kill and no
 * explosion.
 */
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"

#include "core/rules/take_out.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void RotaryWingCrashBehaviour::fields(engine::field_visitor& v) {
  engine::field(v, "RandomCrashPoint", RandomCrashPoint);
  engine::field(v, "CrashPosition", CrashPosition);
  engine::field(v, "CrashingRange", CrashingRange);
  engine::field(v, "RotationSpeedInAirOnCrash", RotationSpeedInAirOnCrash);
  engine::field(v, "RotaryWingMoveSpeedOnCrash", RotaryWingMoveSpeedOnCrash);
  engine::field(v, "FallSounds", FallSounds);
  engine::field(v, "FanSound", FanSound);
  engine::field(v, "IsDead", IsDead);
  engine::field(v, "ExplodeNow", ExplodeNow);
}

void RotaryWingCrashBehaviour::live_fields(engine::field_visitor& v) {
  engine::field(v, "CheckTargetToFallon", CheckTargetToFallon);
  engine::field(v, "NewPositon", NewPositon);
  engine::field(v, "Coro", Coro);
}

void RotaryWingCrashBehaviour::on_created() { instance = this; }

void RotaryWingCrashBehaviour::on_frame() {
  if (!IsDead) return;
  const float dt = scene_ref().clock().frame_delta();
  engine::transform& self = get_transform();
  self.rotate({0, RotationSpeedInAirOnCrash * dt, 0}, engine::space::self);
  // CrashPosition is read only when RandomCrashPoint is off, so the random variant can leave it
  // unset.
  const engine::vec3 goal = RandomCrashPoint ? NewPositon : CrashPosition->position();
  // At the default speed of 10, a frame of 0.02 s allows a step of 0.2 units.
  self.set_position(engine::move_towards(self.position(), goal, RotaryWingMoveSpeedOnCrash * dt));
  const float left = engine::distance(self.position(), goal);
  if (RandomCrashPoint) {
    if (left < random_point_reach) PlayFallSound();
    return;
  }
  if (left < crash_reach) Crash();
}

// Every frame at the crash point asks for the explosion; only the first one counts the kill.
void RotaryWingCrashBehaviour::Crash() {
  // Coro latches the kill: the object stays within reach on later frames, and without the latch
  // EnemiesCount would drop on each of them.
  if (!Coro) {
    PlayerScript::instance->EnemiesCount -= 1;
    Coro = true;
    take_out(get_transform().root().object());
  }
  ExplodeNow = true;
  PlayFallSound();
}

void RotaryWingCrashBehaviour::PlayFallSound() {
  // This is called on every frame at the goal, so the playing test keeps the sound from restarting
  // each time.
  if (!FallSounds || FallSounds->is_playing()) return;
  if (FanSound) FanSound->stop();
  FallSounds->play();
}

}  // namespace trackshot
