#include "platform/anim/bone_attachment.hpp"

#include "platform/diag/log.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

void bone_attachment::fields(field_visitor& v) {
  field(v, "bone", bone);
  field(v, "position", position);
  field(v, "rotation", rotation);
}

void bone_attachment::on_first_frame() {
  transform& self = get_transform();
  transform* rig = self.parent();
  transform* target = rig ? rig->find(bone) : nullptr;
  if (!target || target == &self || target->is_child_of(self)) {
    log::warning(object().path() + ": BoneAttachment finds no bone '" + bone + "' beside it; it stays where it is");
    return;
  }
  self.set_parent(target, false);
  self.set_local_position(position);
  self.set_local_rotation(rotation);
  attached_ = true;
}

}  // namespace engine
