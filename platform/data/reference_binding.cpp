/*
 * Picks the part of an object that a reference field can hold and assigns it, or explains what is
 * missing and leaves the field as it was.
 */
#include "platform/data/reference_binding.hpp"

#include "platform/scene/game_object.hpp"

namespace engine {

bool bind_reference(ref_base& ref, const ref_type& type, game_object& target, std::string* error) {
  handle_target* t = nullptr;
  switch (type.kind) {
    case ref_kind::object:
      t = &target;
      break;
    case ref_kind::transform:
      t = &target.get_transform();
      break;
    case ref_kind::component:
      // A component waiting to be destroyed is passed over, so a later one of the same type can be
      // taken.
      for (const auto& c : target.components())
        if (!c->destroy_pending() && type.accepts(c.get())) {
          t = c.get();
          break;
        }
      break;
  }
  if (!t || !type.accepts(t)) {
    if (error) {
      const std::string wanted = type.component_name.empty()
                                     ? std::string("component of the field's type")
                                     : std::string(type.component_name) + " component";
      *error = "'" + target.path() + "' has no " + wanted;
    }
    return false;
  }
  ref.assign_target(t);
  return true;
}

}  // namespace engine
