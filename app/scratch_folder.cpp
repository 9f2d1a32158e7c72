#include "app/scratch_folder.hpp"

#include <unistd.h>

#include <chrono>
#include <string>
#include <system_error>

namespace trackshot {

scratch_folder::scratch_folder(std::string_view prefix) {
  const auto base = std::filesystem::temp_directory_path();
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0;; ++attempt) {
    path_ = base / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
                    std::to_string(attempt));
    // create_directory is false when the folder was already there: try another name.
    if (std::filesystem::create_directory(path_)) return;
  }
}

scratch_folder::~scratch_folder() {
  std::error_code ignored;  // a folder the run could not clear is left to the system's cleaner
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace trackshot
