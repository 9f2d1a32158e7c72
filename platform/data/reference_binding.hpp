#pragma once
// Binds a reference field to an object named in a scene file or a script: an object field
// takes the object, a transform field its transform, a component field the first component
// on it of the field's type.

#include <string>

#include "platform/scene/fields.hpp"

namespace engine {

class game_object;

// False, with *error saying what the target lacks, when it has nothing the field can hold.
bool bind_reference(ref_base& ref, const ref_type& type, game_object& target, std::string* error);

}  // namespace engine
