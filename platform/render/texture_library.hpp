#pragma once
// Textures named by file in scene data ("crate.png"), loaded once and shared. Files are looked
// up in order in the folders added by code, then in assets/ under the scene's asset roots (with
// no asset roots, in assets/ of the current folder).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/texture.hpp"

namespace engine {

class asset_roots;

class texture_library {
 public:
  // The process-wide library (textures from files outlive scene reloads).
  static texture_library& shared();

  // Searched before the folders added earlier and before the asset roots.
  void add_folder(std::string folder);
  [[nodiscard]] const std::vector<std::string>& folders() const { return folders_; }

  // The texture for a file name, loaded on first use; null with *error naming the file and
  // the folders searched when it cannot be read. A failed name is not retried.
  [[nodiscard]] std::shared_ptr<texture> find(std::string_view file, std::string* error = nullptr,
                                              const asset_roots* roots = nullptr);
  // Registers a texture under a name (tests, generated pictures).
  void put(std::string name, std::shared_ptr<texture> t);
  void clear();

 private:
  texture_library();

  std::vector<std::string> folders_;
  std::map<std::string, std::shared_ptr<texture>, std::less<>> loaded_;
  std::map<std::string, std::string, std::less<>> failed_;
};

}  // namespace engine
