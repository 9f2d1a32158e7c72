#pragma once
// A problem found while loading a scene file: where it is and what is wrong. Loading reports
// problems as values; it never throws them at its caller.

#include <string>
#include <vector>

namespace engine {

struct load_error {
  std::string file;
  int line = 0;             // 0 when the problem has no line (a file that cannot be read)
  std::string object_path;  // "/Level 3/Enemy[1]", empty for the file as a whole
  std::string field;        // "ShootingAI.MyHealth", an object key ("position"), or empty
  std::string message;

  // "scenes/game.scene.json:124: /Level 3/Enemy[1] ShootingAI.MyHealth: expected ..."
  [[nodiscard]] std::string to_string() const;
  friend bool operator==(const load_error&, const load_error&) = default;
};

// One message listing every problem, one a line.
[[nodiscard]] std::string describe_load_errors(const std::vector<load_error>& errors);
// "the scene cannot be loaded (N problems):" and the problems; empty when there are none.
[[nodiscard]] std::string load_failure_message(const std::vector<load_error>& errors);

}  // namespace engine
