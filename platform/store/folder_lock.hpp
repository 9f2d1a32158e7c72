#pragma once
// Keeps a second game off a save folder: an advisory lock on FOLDER/keys.lock, held while the
// folder_lock lives. The system drops it when the process ends, however it ends, so a crash
// never leaves the folder locked.

#include <filesystem>
#include <string>

namespace engine {

// Creates `folder` and its missing parents, then syncs each new folder and its parent, so that
// a save written into a new folder survives a power loss. False with *error saying why.
bool create_folder_durably(const std::filesystem::path& folder, std::string* error);

class folder_lock {
 public:
  enum class state {
    held,         // this process holds the folder
    busy,         // another running game holds it
    unavailable,  // no lock could be made (an unwritable folder): nothing is kept apart
  };

  // Takes the lock on `folder`, creating the folder when it is missing. message() says why
  // when the lock is not held.
  explicit folder_lock(const std::filesystem::path& folder);
  ~folder_lock();
  folder_lock(const folder_lock&) = delete;
  folder_lock& operator=(const folder_lock&) = delete;

  [[nodiscard]] state status() const { return state_; }
  [[nodiscard]] const std::string& message() const { return message_; }

  static constexpr std::string_view file_name = "keys.lock";

 private:
  int fd_ = -1;
  state state_ = state::unavailable;
  std::string message_;
};

}  // namespace engine
