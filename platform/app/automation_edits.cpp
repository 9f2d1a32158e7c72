// The object edits a workbench makes, as script commands: an object's active flag and its
// transform. A component's switch is `set PATH Type.enabled BOOL`; fields are `set` too.
//   active PATH true|false
//   transform PATH position|rotation|local_position|local_rotation|local_scale [X, Y, Z]

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/app/automation.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

namespace {

using json = nlohmann::json;

// Thrown by the helpers below for a bad command and caught in add_object_edits, which turns the
// message into the command's error answer.
struct edit_error {
  std::string message;
};

// The '\r' is trimmed at the end so that a line from a file with Windows line ends parses the
// same.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The text before the last word, and the last word.
std::pair<std::string_view, std::string_view> split_last(std::string_view s) {
  s = trim(s);
  // Splitting at the last space lets a path hold spaces without quotes: "Big Box true" gives "Big
  // Box" and "true". With one word alone, the first part is empty and object_at then reports the
  // missing path.
  const auto space = s.find_last_of(" \t");
  if (space == std::string_view::npos) return {std::string_view{}, s};
  return {trim(s.substr(0, space)), s.substr(space + 1)};
}

// Takes a path in either form: a leading quote means a JSON string, so escapes and outer spaces
// survive the trimming, and other text goes to find as it stands. It returns an object or throws,
// so callers need no null check.
game_object& object_at(scene& s, std::string_view path) {
  path = trim(path);
  if (path.size() >= 2 && path.front() == '"') {
    // With exceptions turned off, a parse failure gives a discarded value, which the next line
    // turns into an edit_error; a JSON exception would pass the catch in add_object_edits.
    const json j = json::parse(path, nullptr, false);
    if (j.is_discarded() || !j.is_string()) throw edit_error{"the quoted path is not a valid JSON string"};
    if (game_object* o = s.find(j.get_ref<const std::string&>())) return *o;
    throw edit_error{"no object at '" + j.get<std::string>() + "'"};
  }
  if (path.empty()) throw edit_error{"an object path or #id is missing"};
  if (game_object* o = s.find(path)) return *o;
  throw edit_error{"no object at '" + std::string(path) + "'"};
}

// Checks the shape and each element before converting, so get<float> cannot throw on a wrong type.
vec3 vector_from(std::string_view text) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_array() || j.size() != 3)
    throw edit_error{"expected [X, Y, Z], got '" + std::string(text) + "'"};
  vec3 v{0};
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) throw edit_error{"expected [X, Y, Z] of numbers, got '" + std::string(text) + "'"};
    v[i] = j[i].get<float>();
  }
  return v;
}

json as_json(vec3 v) { return json::array({v.x, v.y, v.z}); }

json failed(const std::string& why) { return {{"ok", false}, {"error", why}}; }

json set_active(scene& s, std::string_view rest) {
  const auto [path, word] = split_last(rest);
  // The word is checked before the object is looked up, so a misspelt flag is the error reported
  // even when the path is wrong too.
  if (word != "true" && word != "false") throw edit_error{"expected active PATH true|false"};
  game_object& o = object_at(s, path);
  o.set_active(word == "true");
  // Both flags are read back from the object after the change, not echoed from the command.
  return {{"ok", true}, {"active", o.active_self()}, {"active_in_hierarchy", o.active_in_hierarchy()}};
}

json set_transform(scene& s, std::string_view rest) {
  rest = trim(rest);
  // The last '[' starts the vector, so a path may hold brackets itself: in "Row[2] position [1, 2,
  // 3]" the vector is "[1, 2, 3]" and the rest splits into "Row[2]" and "position".
  const auto open = rest.rfind('[');
  if (open == std::string_view::npos) throw edit_error{"expected transform PATH FIELD [X, Y, Z]"};
  const vec3 v = vector_from(rest.substr(open));
  const auto [path, field] = split_last(rest.substr(0, open));
  // The vector and the object are settled before the field name is compared, and each setter runs
  // only on a match, so a failed command leaves the transform as it was.
  transform& t = object_at(s, path).get_transform();
  if (field == "position") {
    t.set_position(v);
    // The answer holds what the getter gives after the set, which for angles need not be the same
    // numbers as were sent.
    return {{"ok", true}, {"value", as_json(t.position())}};
  }
  if (field == "rotation") {
    t.set_euler_angles(v);
    return {{"ok", true}, {"value", as_json(t.euler_angles())}};
  }
  if (field == "local_position") {
    t.set_local_position(v);
    return {{"ok", true}, {"value", as_json(t.local_position())}};
  }
  if (field == "local_rotation") {
    t.set_local_euler_angles(v);
    return {{"ok", true}, {"value", as_json(t.local_euler_angles())}};
  }
  if (field == "local_scale") {
    t.set_local_scale(v);
    return {{"ok", true}, {"value", as_json(t.local_scale())}};
  }
  throw edit_error{"'" + std::string(field) +
                   "' is not a transform field (position, rotation, local_position, local_rotation, local_scale)"};
}

}  // namespace

void automation::add_object_edits() {
  // Wraps an edit as a command that looks up the current scene at each call, so it follows
  // reloads. The closure holds this, so it is valid only while this automation object stays in
  // place.
  const auto guarded = [this](json (*edit)(scene&, std::string_view)) {
    return [this, edit](std::string_view rest) -> json {
      if (!runner_.loaded()) return failed("no scene is loaded");
      try {
        return edit(runner_.current(), rest);
      } catch (const edit_error& e) {
        return failed(e.message);
      }
    };
  };
  add_command("active", "active PATH true|false", guarded(set_active));
  add_command("transform", "transform PATH position|rotation|local_position|local_rotation|local_scale [X, Y, Z]",
              guarded(set_transform));
}

}  // namespace engine
