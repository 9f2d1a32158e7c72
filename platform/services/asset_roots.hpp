#pragma once
// The folders the game's data is found in: each root holds scenes/ and assets/ (assets/audio/
// for sound files). The app builds the list (folders given on the command line first, then the
// current folder, then beside the executable and its ../share/trackshot, where an install puts
// the data) and hands it to every scene through its services; nothing of the source tree is
// compiled in, so an installed game runs from any folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class asset_roots {
 public:
  asset_roots() = default;
  explicit asset_roots(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

  // Given folders first, then the current folder, the executable's folder and
  // <executable folder>/../share/trackshot. `executable` is the running program's file.
  [[nodiscard]] static asset_roots standard(const std::vector<std::string>& given,
                                            const std::filesystem::path& executable);
  // The running program's file (from the OS); empty when it cannot be told.
  [[nodiscard]] static std::filesystem::path running_executable();

  void add(std::filesystem::path root) { roots_.push_back(std::move(root)); }
  [[nodiscard]] const std::vector<std::filesystem::path>& roots() const { return roots_; }
  // `relative` under each root, in order.
  [[nodiscard]] std::vector<std::filesystem::path> folders(const std::filesystem::path& relative) const;
  // The first root holding the file `relative`.
  [[nodiscard]] std::optional<std::filesystem::path> find_file(const std::filesystem::path& relative) const;
  // The roots joined by ", ", for messages.
  [[nodiscard]] std::string describe() const;

 private:
  std::vector<std::filesystem::path> roots_;
};

}  // namespace engine
