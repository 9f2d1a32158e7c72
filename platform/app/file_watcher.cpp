/*
 * Reports changed files on request, with one of two methods chosen at compile time. On Linux the
 * constructor puts an inotify watch on each folder of the trees, and changed() drains the queued
 * events and maps each watch number back to its folder. Elsewhere the constructor notes the
 * modification times, and changed() walks the trees again and compares them.
 */
#include "platform/app/file_watcher.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// One save can raise several events for a file, so the list is searched before adding; this also
// keeps the order first seen.
void add_once(std::vector<fs::path>& out, const fs::path& p) {
  if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
}

}  // namespace

file_watcher::file_watcher(const std::vector<fs::path>& folders) : roots_(folders) {
#if defined(__linux__)
  // Non-blocking mode is what lets changed() read until the queue is empty without waiting there.
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error(std::string("cannot watch files: ") + std::strerror(errno));
#endif
  for (const fs::path& f : folders) {
    std::error_code ec;
    if (!fs::is_directory(f, ec)) throw std::runtime_error("cannot watch '" + f.string() + "': not a folder");
    // The root needs a call of its own because the recursive iterator yields only what lies below
    // it.
    watch(f);
    for (auto it = fs::recursive_directory_iterator(f, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_directory(ec)) watch(it->path());
  }
}

file_watcher::~file_watcher() {
#if defined(__linux__)
  if (fd_ >= 0) ::close(fd_);
#endif
}

void file_watcher::watch(const fs::path& folder) {
#if defined(__linux__)
  // An inotify watch covers one folder and not its subfolders, so IN_CREATE is asked for to learn
  // of new folders that need a watch too.
  const int wd = inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
  if (wd < 0) throw std::runtime_error("cannot watch '" + folder.string() + "': " + std::strerror(errno));
  folders_[wd] = folder;
#else
  std::error_code ec;
  // These first times are the baseline; without them the first changed() would report every
  // existing file.
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file(ec)) times_[e.path()] = e.last_write_time(ec);
#endif
}

std::vector<fs::path> file_watcher::changed() {
  std::vector<fs::path> out;
#if defined(__linux__)
  alignas(inotify_event) std::array<char, 8192> buffer;
  while (true) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      // A record is the header plus its padded name: with a 16-byte header and len 16, the next
      // one starts 32 bytes on. Moving on before the checks keeps each continue from looping on
      // the same record.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      const auto folder = folders_.find(e->wd);
      // An event without a name concerns the watched folder itself, and a queue overflow carries a
      // watch number that is not in the map.
      if (folder == folders_.end() || e->len == 0) continue;
      const fs::path p = folder->second / e->name;
      if (e->mask & IN_ISDIR) {
        if (e->mask & IN_CREATE) watch(p);
        continue;
      }
      // A file created empty is reported once it is written and closed.
      if (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) add_once(out, p);
    }
  }
#else
  std::error_code ec;
  for (const fs::path& root : roots_)
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const auto t = it->last_write_time(ec);
      auto [known, added] = times_.try_emplace(it->path(), t);
      // Any difference counts, not just a later time, so a file put back with an older date is
      // reported too.
      if (added || known->second != t) add_once(out, it->path());
      known->second = t;
    }
#endif
  return out;
}

}  // namespace engine
