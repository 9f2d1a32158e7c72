/*
 * Formats loading problems as text, from one line for a single problem to the full message for a
 * failed load.
 */
#include "platform/data/load_error.hpp"

namespace engine {

std::string load_error::to_string() const {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line);
  s += ":";
  if (!object_path.empty()) s += " " + object_path;
  if (!field.empty()) s += " " + field;
  if (!object_path.empty() || !field.empty()) s += ":";
  return s + " " + message;
}

std::string describe_load_errors(const std::vector<load_error>& errors) {
  std::string s;
  for (const auto& e : errors) s += e.to_string() + "\n";
  return s;
}

std::string load_failure_message(const std::vector<load_error>& errors) {
  if (errors.empty()) return {};
  const std::string count = std::to_string(errors.size()) + (errors.size() == 1 ? " problem" : " problems");
  return "the scene cannot be loaded (" + count + "):\n" + describe_load_errors(errors);
}

}  // namespace engine
