#pragma once
// What the workbench shows of a component: one row per registered field, read through the
// same field registry the scene files and the script use, and the script line that writes a
// field back. The panel only draws rows and sends lines; every edit it makes is a script edit.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/layers.hpp"

namespace engine {

class component;
class game_object;

enum class field_kind : std::uint8_t {
  boolean,
  integer,
  number,
  text,
  vector2,
  vector3,
  rotation,  // Euler angles in degrees
  colour,
  layers,
  choice,     // an enum: one of `choices`
  reference,  // "#id", "/path" or null
  list,       // edited whole, as its JSON
  record,     // a heading; its members follow one level deeper
};

struct field_row {
  std::string name;  // "Speed", or "Health.Value" for a record's member, as the script names it
  std::string label;  // the last part of the name
  int depth = 0;      // how many records it sits in
  field_kind kind = field_kind::text;
  nlohmann::json value;              // in the scene file's form
  std::vector<std::string> choices;  // for a choice
  std::string text;                  // a list or a layer mask: its value as JSON text
  game_object* target = nullptr;     // a reference: the object it points at, if any
  std::uint64_t stamp = 0;           // what the value was made from, for rows remade only on change
};

// Every field of the component, in the order it lists them, records followed by their members.
[[nodiscard]] std::vector<field_row> field_rows(component& c, const layer_names& layers);

// Brings `rows` up to date with the component's fields, as field_rows() makes them, reusing
// what they hold: numbers, vectors and texts are rewritten in place, and a rotation, colour,
// layer mask or list is remade only when it changed. Shown frame after frame, an unchanged
// component costs no allocation.
void refresh_field_rows(component& c, const layer_names& layers, std::vector<field_row>& rows);

// Appends what component_label() gives.
void append_component_label(std::string& out, const component& c);

// "ShootingAI", or "ShootingAI[1]" for the second of its type on the object.
[[nodiscard]] std::string component_label(const component& c);

// The script lines of the workbench's edits; paths are written as JSON strings, so any name works.
[[nodiscard]] std::string set_field_line(const component& c, std::string_view field, const nlohmann::json& value);
[[nodiscard]] std::string enable_line(const component& c, bool on);
[[nodiscard]] std::string active_line(const game_object& o, bool on);
// `part` is position, rotation, local_position, local_rotation or local_scale.
[[nodiscard]] std::string transform_line(const game_object& o, std::string_view part, const nlohmann::json& xyz);

}  // namespace engine
