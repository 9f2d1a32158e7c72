/*
 * Enables the one collider that get_component returns, on the component's first frame, then
 * destroys this component and not its object.
 */
#include "minigames/brick_wall/DWGColliderEnabler.hpp"

#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot::DWG {

void DWGColliderEnabler::on_first_frame() {
  engine::Ref<engine::collider> c = object().get_component<engine::collider>();
  if (!c) return;
  c->set_enabled(true);
  scene_ref().destroy(*this);
}

}  // namespace trackshot::DWG
