/*
 * Stores the kinematic flag of a 2D body and logs a warning when the flag is off on an active one;
 * the flag itself is left as set.
 */
#include "platform/physics/rigid_body_2d.hpp"

#include "platform/diag/log.hpp"
#include "platform/scene/game_object.hpp"

namespace engine {

void rigid_body_2d::set_is_kinematic(bool k) {
  is_kinematic_ = k;
  // An inactive body is not reported here, because on_enabled makes the same check later.
  if (is_active_and_enabled()) warn_if_dynamic();
}

void rigid_body_2d::fields(field_visitor& v) { field(v, "isKinematic", is_kinematic_); }

void rigid_body_2d::on_enabled() { warn_if_dynamic(); }

void rigid_body_2d::warn_if_dynamic() const {
  if (is_kinematic_) return;
  log::warning("Rigidbody2D on '" + object().path() +
               "': 2D bodies are not simulated; it moves only with its transform, as a kinematic "
               "body");
}

}  // namespace engine
