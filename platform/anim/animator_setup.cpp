/*
 * Names the members of the animator records to a field_visitor under the keys scene data uses, and
 * gives the spellings of their two enums.
 */
#include "platform/anim/animator_setup.hpp"

#include <array>

namespace engine {

// The order follows the enumerators, so the name at index 1, "float", stands for number and "int"
// for integer. The array is static because the span returned only points at it.
std::span<const std::string_view> enum_names(anim_parameter_type) {
  static constexpr std::array<std::string_view, 4> names{"bool", "float", "int", "trigger"};
  return names;
}

// Same order as anim_condition_mode: index 0, "if", is if_true and index 1, "if_not", is if_false.
std::span<const std::string_view> enum_names(anim_condition_mode) {
  static constexpr std::array<std::string_view, 6> names{"if",   "if_not", "greater",
                                                         "less", "equals", "not_equal"};
  return names;
}

void anim_state::fields(field_visitor& v) {
  field(v, "name", name);
  field(v, "clip", clip);
  field(v, "length", length);
  field(v, "loop", loop);
  field(v, "speed", speed);
  field(v, "speed_parameter", speed_parameter);
  field(v, "layer", layer);
}

void anim_condition::fields(field_visitor& v) {
  field(v, "parameter", parameter);
  field(v, "mode", mode);
  field(v, "threshold", threshold);
}

void anim_transition::fields(field_visitor& v) {
  field(v, "from", from);
  field(v, "to", to);
  field(v, "conditions", conditions);
  field(v, "has_exit_time", has_exit_time);
  field(v, "exit_time", exit_time);
  field(v, "layer", layer);
}

void anim_parameter::fields(field_visitor& v) {
  field(v, "name", name);
  field(v, "type", type);
  field(v, "default_value", default_value);
}

}  // namespace engine
