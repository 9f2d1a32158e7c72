/*
 * Resolves a file name to a shared texture and remembers the outcome, good or bad. A lookup asks
 * the two maps first, then builds a list of candidate paths and keeps the first that loads. Both
 * maps are keyed by the name alone, so the asset roots passed in matter only until a name has an
 * outcome.
 */
#include "platform/render/texture_library.hpp"

#include <filesystem>

#include "platform/services/asset_roots.hpp"

namespace engine {

texture_library::texture_library() = default;

texture_library& texture_library::shared() {
  static texture_library library;
  return library;
}

void texture_library::add_folder(std::string folder) {
  // The newest goes in front: adding "a" and then "b" gives the order b, a.
  folders_.insert(folders_.begin(), std::move(folder));
}

std::shared_ptr<texture> texture_library::find(std::string_view file, std::string* error, const asset_roots* roots) {
  if (auto it = loaded_.find(file); it != loaded_.end()) return it->second;
  // Adding a folder later does not revive a failed name; put() for that name or clear() does.
  if (auto it = failed_.find(file); it != failed_.end()) {
    if (error) *error = it->second;
    return nullptr;
  }
  std::vector<std::string> candidates;
  if (std::filesystem::path(file).is_absolute()) {
    candidates.emplace_back(file);
  } else {
    std::vector<std::string> folders = folders_;
    if (roots) {
      for (const auto& f : roots->folders("assets")) folders.push_back(f.generic_string());
    } else {
      folders.emplace_back("assets");
    }
    for (const std::string& folder : folders) candidates.push_back(folder + "/" + std::string(file));
  }
  std::string reasons;
  for (const std::string& path : candidates) {
    if (!std::filesystem::exists(path)) continue;
    std::string why;
    if (auto t = texture::load(path, &why)) {
      t->name = std::string(file);
      // Pictures from files cover surfaces: they tile and are seen from afar.
      t->wrap = texture_wrap::repeat;
      t->mipmaps = true;
      loaded_.emplace(std::string(file), t);
      return t;
    }
    // Only a file that exists but fails to load gets here, so empty reasons below mean no
    // candidate existed.
    reasons += "; " + why;
  }
  std::string message = "texture '" + std::string(file) + "' not found";
  if (!reasons.empty()) {
    message = "texture '" + std::string(file) + "' could not be read" + reasons;
  } else {
    message += " in";
    for (const std::string& path : candidates) message += " " + path;
  }
  failed_.emplace(std::string(file), message);
  if (error) *error = message;
  return nullptr;
}

void texture_library::put(std::string name, std::shared_ptr<texture> t) {
  // Erased first, because the next line moves name away.
  failed_.erase(name);
  loaded_[std::move(name)] = std::move(t);
}

void texture_library::clear() {
  loaded_.clear();
  failed_.clear();
}

}  // namespace engine
