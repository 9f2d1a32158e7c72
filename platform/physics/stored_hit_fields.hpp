#pragma once
// A stored ray hit as a read-only record of fields ("collider", "transform", "rigidbody",
// "point", "normal", "distance"), for a component's live_fields: the automation script reads a
// kept aim or sight hit as it reads any other value.

#include <string_view>

#include "platform/physics/stored_hit.hpp"
#include "platform/scene/fields.hpp"

namespace engine {

void visit_stored_hit(field_visitor& v, std::string_view name, stored_hit& hit);

}  // namespace engine
