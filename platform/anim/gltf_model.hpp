#pragma once
// A character model read from a glTF file (.gltf text or .glb binary): its meshes (a skinned
// one with its bones and inverse bind matrices), its node tree (the skeleton's rest pose) and
// its animations as bone clips. glTF's right-handed axes are mirrored across x into the
// world's left-handed ones: a model that faces +z in the file faces +z in the game, its left
// side (+x in the file) lands on the game's -x, and its front faces stay front faces.
//
// A clip's tracks turn and move each bone from its rest pose in the file, as the clip files
// do, so a file's clips also play on any rig whose bones carry the same names and rest poses.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/anim_clip.hpp"
#include "platform/render/mesh.hpp"

namespace engine {

class asset_roots;

// A model file that cannot be used: the message names the file and what is wrong in it.
class model_format_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct model_node {
  std::string name;
  int parent = -1;  // index in gltf_model::nodes; -1 for a root
  vec3 position{0};
  quat rotation{1, 0, 0, 0};
  vec3 scale{1};
};

class gltf_model {
 public:
  // Reads a file's bytes; `where` (the file name) heads every error. External buffers are read
  // from `folder`.
  [[nodiscard]] static gltf_model parse(std::span<const unsigned char> bytes, const std::string& where,
                                        const std::filesystem::path& folder);
  [[nodiscard]] static gltf_model read(const std::filesystem::path& file);

  // Every mesh of the file, its primitives joined into one (each primitive's material colour
  // becomes its vertices' colour).
  std::vector<std::shared_ptr<const mesh>> meshes;
  std::vector<model_node> nodes;
  bone_clip_set clips;

  // The first skinned mesh, else the first mesh; null for none.
  [[nodiscard]] std::shared_ptr<const mesh> body() const;
};

// Model files read once per run, by their name under scenes/ in the asset roots (or under the
// current folder's scenes/ when there are no roots).
class model_library {
 public:
  static model_library& shared();
  // The model, read on first use; null with *error naming the file and the fault.
  [[nodiscard]] const gltf_model* find(const std::string& file, const asset_roots* roots, std::string* error);
  // Reads `saved` again if a model was read from it; a model it replaces stays alive, as a
  // running scene may still hold it until the scene is rebuilt.
  file_reload reload(const std::filesystem::path& saved, const asset_roots* roots, std::string* error);

 private:
  struct entry {
    std::string file;
    std::unique_ptr<gltf_model> model;
    std::string error;
  };
  std::vector<entry> entries_;
  std::vector<std::unique_ptr<gltf_model>> replaced_;
};

// True for a file name a model is read from (.gltf, .glb).
[[nodiscard]] bool is_model_file(const std::string& file);

// Where a file named relative to scenes/ is read from: the asset roots, else the current
// folder's scenes/; none if it is in neither.
[[nodiscard]] std::optional<std::filesystem::path> find_scene_file(const std::string& file, const asset_roots* roots);
// True when `saved` is the file that `file` (named relative to scenes/) is read from.
[[nodiscard]] bool is_saved_file(const std::filesystem::path& saved, const std::string& file, const asset_roots* roots);

}  // namespace engine
