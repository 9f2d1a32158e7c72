#pragma once
// Loads a scene file (docs/scene-format.md): parses it keeping lines, builds every object and
// component without running a callback, binds references once every object exists, then
// starts the scene. Every problem met is reported with its file, line, object path and field;
// a scene with any problem is not started and not returned.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/component_registry.hpp"
#include "platform/data/load_error.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

// An object carried over a reload: where it was, and the object as scene JSON.
struct carried_object {
  std::string path;
  nlohmann::json object;
};

struct scene_load_options {
  scene_services services;
  std::uint64_t seed = 1;
  std::vector<carried_object> carried;
  // Bounds on what a scene may hold, so that a runaway file (templates instancing each other in
  // a chain, a file of many megabytes) is refused at once instead of taking minutes and
  // gigabytes. The game's scenes are far below both; a larger scene raises them here.
  std::size_t max_objects = 100'000;
  std::size_t max_bytes = 4 << 20;  // per file: the scene and each template
  // Off to start the scene later (a reload builds the new scene before the old one goes).
  bool start = true;
};

struct scene_load_result {
  std::unique_ptr<scene> loaded;  // null when there were errors
  std::vector<load_error> errors;
  [[nodiscard]] bool ok() const { return loaded != nullptr; }
  // "the scene cannot be loaded (N problems):" and one line per problem.
  [[nodiscard]] std::string message() const;
};

class scene_loader {
 public:
  explicit scene_loader(const component_registry& registry) : registry_(registry) {}

  [[nodiscard]] scene_load_result load_file(const std::filesystem::path& file,
                                            scene_load_options options = {}) const;
  // `file` names the text in messages; template files are looked up under `folder`.
  [[nodiscard]] scene_load_result load_text(std::string_view text, const std::string& file,
                                            const std::filesystem::path& folder,
                                            scene_load_options options = {}) const;

 private:
  const component_registry& registry_;
};

}  // namespace engine
