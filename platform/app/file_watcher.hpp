#pragma once
// Watches folders (and the folders below them) for files that were written, created or moved
// in. On Linux it reads inotify's events without waiting; elsewhere it compares modification
// times when asked. Nothing runs between calls, so a game that never asks pays nothing.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {

class file_watcher {
 public:
  // Throws std::runtime_error naming the folder that cannot be watched.
  explicit file_watcher(const std::vector<std::filesystem::path>& folders);
  ~file_watcher();
  file_watcher(const file_watcher&) = delete;
  file_watcher& operator=(const file_watcher&) = delete;

  // The files changed since the last call, each once, in the order first seen.
  [[nodiscard]] std::vector<std::filesystem::path> changed();

 private:
  void watch(const std::filesystem::path& folder);

  std::vector<std::filesystem::path> roots_;
  int fd_ = -1;
  std::map<int, std::filesystem::path> folders_;                      // inotify watch → folder
  std::map<std::filesystem::path, std::filesystem::file_time_type> times_;  // without inotify
};

}  // namespace engine
