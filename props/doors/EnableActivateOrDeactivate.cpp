/*
 * Acts only at the moment of enabling: disabling the component undoes nothing here, and an empty
 * list changes nothing.
 */
#include "props/doors/EnableActivateOrDeactivate.hpp"

namespace trackshot {

void EnableActivateOrDeactivate::fields(engine::field_visitor& v) {
  engine::field(v, "ActivateObj", ActivateObj);
  engine::field(v, "DeactivateObj", DeactivateObj);
}

void EnableActivateOrDeactivate::on_enabled() {
  for (const auto& o : ActivateObj) o->set_active(true);
  for (const auto& o : DeactivateObj) o->set_active(false);
}

}  // namespace trackshot
