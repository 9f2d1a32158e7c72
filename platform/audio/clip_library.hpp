#pragma once
// Clips named by text in scene data ("shot", "door open", "alarm.wav"), made or loaded once and
// shared. A name is looked up among the clips put here by code, then the sounds made in code
// (clip_synth.hpp), then WAV files in the folders added by code and in assets/audio/ under the
// scene's asset roots (the name as given, or with ".wav" added); with no asset roots, in
// assets/audio/ of the current folder.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace engine {

class asset_roots;

class clip_library {
 public:
  // The process-wide library (clips outlive scene reloads).
  static clip_library& shared();
  clip_library();

  // Searched before the folders added earlier and before the asset roots.
  void add_folder(std::string folder);
  [[nodiscard]] const std::vector<std::string>& folders() const { return folders_; }

  // The clip for a name; null with *error saying what was tried when there is none or its
  // file is broken. A failed name is not retried until clear().
  [[nodiscard]] clip_ptr find(std::string_view name, std::string* error = nullptr,
                              const asset_roots* roots = nullptr);
  // Registers a clip under a name, replacing what the name meant before.
  void put(std::string name, clip_ptr clip);
  void clear();

 private:
  std::vector<std::string> folders_;
  std::map<std::string, clip_ptr, std::less<>> clips_;
  std::map<std::string, std::string, std::less<>> failed_;
};

}  // namespace engine
