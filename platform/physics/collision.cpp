/*
 * Reaches the other collider's transform through its handle, looked up again on each call.
 */
#include "platform/physics/collision.hpp"

#include "platform/physics/collider.hpp"

namespace engine {

engine::transform* collision::get_transform() const {
  engine::collider* c = collider.get();
  return c ? &c->get_transform() : nullptr;
}

}  // namespace engine
