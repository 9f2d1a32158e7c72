#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Autoplay and demo runs keep their progress there, so a bot never touches a
// player's saved game.

#include <filesystem>
#include <string_view>

namespace trackshot {

class scratch_folder {
 public:
  // Throws std::filesystem::filesystem_error naming the folder when it cannot be made.
  explicit scratch_folder(std::string_view prefix);
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace trackshot
