#pragma once
// Bone clips as data: what a character's bones do in each named clip (docs/animation-clips.md
// gives the file format). A clip holds tracks, one per bone name; a track's rotation keys turn
// the bone from its rest rotation and its position keys move it from its rest position, so one
// clip fits every rig whose bones carry the same names.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"

namespace engine {

class asset_roots;

// A clip file that cannot be used: the message names the file and the place in it.
class clip_format_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct rotation_key {
  float time;
  quat value;
};

struct position_key {
  float time;
  vec3 value;
};

struct bone_track {
  std::string bone;
  std::vector<rotation_key> rotation;  // sorted by time
  std::vector<position_key> position;
  // The turn and the shift from rest at `time` seconds (held before the first key and after
  // the last; none without keys).
  [[nodiscard]] quat rotation_at(float time) const;
  [[nodiscard]] vec3 position_at(float time) const;
};

struct bone_clip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<bone_track> tracks;
  // Seconds into the clip at a normalised time (1 = one run through): a looping clip wraps, a
  // clip that plays once holds its last frame.
  [[nodiscard]] float time_at(double normalized) const;
};

class bone_clip_set {
 public:
  // Reads a clip file's text; `where` (the file name) heads every error.
  [[nodiscard]] static bone_clip_set parse(std::string_view text, const std::string& where);
  // The clip named, directly or through an alias; null if there is none.
  [[nodiscard]] const bone_clip* find(std::string_view name) const;
  [[nodiscard]] const std::vector<bone_clip>& clips() const { return clips_; }

  void add(bone_clip clip) { clips_.push_back(std::move(clip)); }
  void alias(std::string name, std::string clip) { aliases_.push_back({std::move(name), std::move(clip)}); }

 private:
  struct alias_entry {
    std::string name, clip;
  };
  std::vector<bone_clip> clips_;
  std::vector<alias_entry> aliases_;
};

// What reading a saved file again did to a library: the file was not one it had read, it was
// read again, or it was refused (then what was read before stays, and the error says why).
enum class file_reload { unused, reloaded, refused };

// Clip files read once per run, by their name under scenes/ in the asset roots (or under the
// current folder's scenes/ when there are no roots). Code may put a set under a name.
class bone_clip_library {
 public:
  static bone_clip_library& shared();
  // The set, read on first use; null with *error naming the file and the fault.
  [[nodiscard]] const bone_clip_set* find(const std::string& file, const asset_roots* roots, std::string* error);
  void put(std::string file, bone_clip_set set);
  // Reads `saved` again if a set was read from it. A set it replaces stays alive, as a running
  // scene's players still point at it until the scene is rebuilt.
  file_reload reload(const std::filesystem::path& saved, const asset_roots* roots, std::string* error);

 private:
  struct entry {
    std::string file;
    std::unique_ptr<bone_clip_set> set;
    std::string error;
  };
  std::vector<entry> entries_;
  std::vector<std::unique_ptr<bone_clip_set>> replaced_;
};

}  // namespace engine
