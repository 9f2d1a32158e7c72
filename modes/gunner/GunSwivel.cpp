/*
 * Copies the gunner's level heading onto the gun's rotation.
 */
#include "modes/gunner/GunSwivel.hpp"

namespace trackshot {

void GunSwivel::fields(engine::field_visitor& v) { engine::field(v, "Gunner", Gunner); }

void GunSwivel::Follow() {
  const engine::vec3 heading = engine::project_on_plane(Gunner->forward(), engine::axis::up);
  // A gunner facing straight up or down has no level heading, so the gun keeps its last rotation.
  if (engine::magnitude(heading) > 0) get_transform().set_rotation(engine::look_rotation(heading));
}

}  // namespace trackshot
