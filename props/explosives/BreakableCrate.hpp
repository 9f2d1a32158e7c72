#pragma once
// A crate that breaks when anything enters its trigger volume: the whole crate is hidden and
// stops blocking, its fractured version appears and the crash sound plays. It breaks once.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class renderer;
class box_collider;
class audio_source;
}  // namespace engine

namespace trackshot {

class BreakableCrate : public engine::behaviour<BreakableCrate> {
 public:
  static constexpr std::string_view component_name = "BreakableCrate";

  // The unbroken crate's mesh.
  engine::Ref<engine::renderer> WholeMesh;
  // The solid box that blocks while the crate stands.
  engine::Ref<engine::box_collider> SolidCollider;
  // The pieces, inactive until the crate breaks.
  engine::Ref<engine::game_object> FracturedVersion;
  engine::Ref<engine::audio_source> CrashSound;
  bool IsBroken = false;

  void fields(engine::field_visitor& v) override;
  void on_trigger_enter(engine::collider& other) override;
};

}  // namespace trackshot
