#pragma once
// A first-person weapon's kick. Each shot adds a rotational and a positional offset (the pitch
// fixed, the rest random within the set's bounds); every physics step the offsets relax toward
// rest while the weapon's nodes chase them, so the weapon jumps and settles back.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
template <class T>
class operations;
}

namespace trackshot {

class GenericRecoil : public engine::behaviour<GenericRecoil> {
 public:
  static constexpr std::string_view component_name = "GenericRecoil";
  // The first one created wins.
  static inline engine::Ref<GenericRecoil> instance;

  // Takes the kick-back in its local position; its rest is its local origin.
  engine::Ref<engine::transform> RecoilPosition;
  // Takes the rotational kick in its local rotation.
  engine::Ref<engine::transform> RotationPoint;
  // Rates per second: how fast the nodes follow the offsets, and how fast the offsets decay.
  float StandPositionalRecoilSpeed = 8;
  float StandRotationalRecoilSpeed = 8;
  float StandPositionalReturnSpeed = 18;
  float StandRotationalReturnSpeed = 38;
  // Degrees: x = pitch up per shot; y, z = largest random yaw and roll.
  engine::vec3 StandHipRecoilRotation{10, 5, 7};
  // x, y = largest random sideways and vertical offset; z = backward offset per shot.
  engine::vec3 StandHipRecoilKickBack{0.015f, 0, -0.2f};
  engine::vec3 StandAimedRecoilRotation{10, 4, 6};
  engine::vec3 StandAimedRecoilKickBack{0.015f, 0, -0.2f};

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<GenericRecoil>& ops);
  void on_created() override;
  void on_physics_step() override;

  // One shot's kick, from the aimed set or the hip set.
  void Recoil(bool Aiming);

  [[nodiscard]] engine::vec3 rotational_offset() const { return rotationalRecoil; }
  [[nodiscard]] engine::vec3 positional_offset() const { return positionalRecoil; }
  [[nodiscard]] engine::vec3 applied_rotation() const { return rot; }

 private:
  engine::vec3 rotationalRecoil{0, 0, 0};
  engine::vec3 positionalRecoil{0, 0, 0};
  engine::vec3 rot{0, 0, 0};
};

}  // namespace trackshot
