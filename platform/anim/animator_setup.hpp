#pragma once
// The records a scene uses to set up an animator: its states (each a clip of a given length),
// the transitions between them and the parameters they test.
//
//   "states": [ {"name": "Idle", "clip": "idle", "length": 2, "loop": true},
//               {"name": "Run", "clip": "run", "length": 0.8, "loop": true} ],
//   "transitions": [ {"from": "Idle", "to": "Run",
//                     "conditions": [ {"parameter": "Walk", "mode": "if"} ]} ],
//   "parameters": [ {"name": "Walk", "type": "bool"} ]

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/fields.hpp"

namespace engine {

enum class anim_parameter_type { boolean, number, integer, trigger };
[[nodiscard]] std::span<const std::string_view> enum_names(anim_parameter_type);

// if / if_not test a bool or trigger; greater, less, equals and not_equal compare a float or
// integer with the threshold.
enum class anim_condition_mode { if_true, if_false, greater, less, equals, not_equal };
[[nodiscard]] std::span<const std::string_view> enum_names(anim_condition_mode);

struct anim_state {
  static constexpr std::string_view record_name = "AnimatorState";
  std::string name;
  std::string clip;  // what plays; empty for a state that shows nothing
  float length = 1;  // seconds of the clip at speed 1
  bool loop = false;
  float speed = 1;
  std::string speed_parameter{};  // a float parameter that multiplies the speed, when set
  int layer = 0;
  void fields(field_visitor& v);
};

struct anim_condition {
  static constexpr std::string_view record_name = "AnimatorCondition";
  std::string parameter;
  anim_condition_mode mode = anim_condition_mode::if_true;
  float threshold = 0;
  void fields(field_visitor& v);
};

struct anim_transition {
  static constexpr std::string_view record_name = "AnimatorTransition";
  // The state it leaves; "" or "Any" leaves any state of its layer (but never re-enters the
  // state it would leave).
  std::string from;
  std::string to;
  std::vector<anim_condition> conditions;
  // With exit time, the transition also waits until the state's normalised time reaches
  // exit_time (1 = the end of the clip).
  bool has_exit_time = false;
  float exit_time = 1;
  int layer = 0;  // for "Any" transitions; others take the layer of their from-state
  void fields(field_visitor& v);
  [[nodiscard]] bool from_any() const { return from.empty() || from == "Any"; }
};

struct anim_parameter {
  static constexpr std::string_view record_name = "AnimatorParameter";
  std::string name;
  anim_parameter_type type = anim_parameter_type::boolean;
  float default_value = 0;  // bools and triggers: non-zero is true
  void fields(field_visitor& v);
};

}  // namespace engine
