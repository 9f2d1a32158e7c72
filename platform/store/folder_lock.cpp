/*
 * Creates a folder so that it outlasts a power loss, then holds an exclusive flock on a file
 * inside it. The constructor does all the work and reports through state_ and message_ instead of
 * throwing on a failed system call; the open descriptor is the lock, and the destructor gives it
 * up by closing it. The lock file itself stays behind.
 */
#include "platform/store/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool sync_folder(const fs::path& folder) {
  // The parent of a one-part relative path is empty, which here means the current folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool create_folder_durably(const fs::path& folder, std::string* error) {
  std::error_code ec;
  std::vector<fs::path> made;  // the missing ones, the deepest first
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    made.push_back(p);
    // The root is its own parent, so the walk upwards would not end without this.
    if (p == p.parent_path()) break;
  }
  if (made.empty()) {
    if (fs::is_directory(folder, ec)) return true;
    if (error) *error = "cannot create the folder " + folder.string() + ": a file of that name is in the way";
    return false;
  }
  fs::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot create the folder " + folder.string() + ": " + ec.message();
    return false;
  }
  // A folder's name is kept in its parent, so both are synced. With only a present, a/b/c syncs c
  // and b, then b and a.
  for (const fs::path& p : made)
    if (!sync_folder(p) || !sync_folder(p.parent_path())) {
      if (error) *error = "cannot sync the new folder " + p.string() + ": " + std::strerror(errno);
      return false;
    }
  return true;
}

folder_lock::folder_lock(const fs::path& folder) {
  std::string why;
  if (!create_folder_durably(folder, &why)) {
    message_ = why;
    return;
  }
  const fs::path file = folder / file_name;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    message_ = "cannot open " + file.string() + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = state::held;
    return;
  }
  // Saved first, since close may change errno.
  const int err = errno;
  ::close(fd_);
  fd_ = -1;
  if (err == EWOULDBLOCK) {
    state_ = state::busy;
    message_ = "another game is running on the save folder " + folder.string() +
               "; close it first, or give this one a folder of its own with --data DIR";
  } else {
    message_ = "cannot lock " + file.string() + ": " + std::strerror(err);
  }
}

folder_lock::~folder_lock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
