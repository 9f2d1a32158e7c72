#pragma once
// The helicopter's crash: once it is shot down it spins about its own upright and falls toward
// the crash point; there it leaves the live-enemy count (which may complete the level) and asks
// to explode, and the rotor's drone gives way to the crash sound.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class audio_source;
}

namespace trackshot {

class RotaryWingCrashBehaviour : public engine::behaviour<RotaryWingCrashBehaviour> {
 public:
  static constexpr std::string_view component_name = "RotaryWingCrashBehaviour";
  // The last one created wins.
  static inline engine::Ref<RotaryWingCrashBehaviour> instance;
  // Nearer than this to the crash point the helicopter has crashed.
  static constexpr float crash_reach = 0.3f;
  // The random variant's point counts as reached nearer than this.
  static constexpr float random_point_reach = 0.01f;

  // Falls toward NewPositon instead of CrashPosition; only the sound plays on arrival.
  bool RandomCrashPoint = false;
  engine::Ref<engine::transform> CrashPosition;
  float CrashingRange = 15;
  // Degrees per second about its own up axis while falling.
  float RotationSpeedInAirOnCrash = 25;
  // Units per second toward the crash point.
  float RotaryWingMoveSpeedOnCrash = 10;
  engine::Ref<engine::audio_source> FallSounds;
  engine::Ref<engine::audio_source> FanSound;
  // Shot down.
  bool IsDead = false;
  // At the crash point: the helicopter must explode.
  bool ExplodeNow = false;

  void fields(engine::field_visitor& v) override;
  void live_fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_frame() override;

  [[nodiscard]] bool counted() const { return Coro; }

 private:
  void Crash();
  void PlayFallSound();

  bool CheckTargetToFallon = false;
  engine::vec3 NewPositon{0, 0, 0};
  // The crash has been counted.
  bool Coro = false;
};

}  // namespace trackshot
