/*
 * Hangs an object on a named bone of the character around it, once, on the object's first frame.
 */
#include "platform/anim/bone_attachment.hpp"

#include "platform/diag/log.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

// A match that is self or lies under it is passed over, since hanging self there would close a
// ring; the search then goes on one parent higher.
transform* find_bone(const transform& self, std::string_view name) {
  for (const transform* t = self.parent(); t; t = t->parent())
    if (transform* found = t->find(name); found && found != &self && !found->is_child_of(self)) return found;
  return nullptr;
}

void bone_attachment::fields(field_visitor& v) {
  field(v, "bone", bone);
  field(v, "position", position);
  field(v, "rotation", rotation);
}

void bone_attachment::on_first_frame() {
  transform& self = get_transform();
  transform* target = find_bone(self, bone);
  if (!target) {
    log::warning(object().path() + ": BoneAttachment finds no bone '" + bone + "' beside it; it stays where it is");
    return;
  }
  // The parent changes first, so that the local position and rotation set next count from the
  // bone.
  self.set_parent(target, false);
  self.set_local_position(position);
  self.set_local_rotation(rotation);
  attached_ = true;
}

}  // namespace engine
