/*
 * Keeps an ordered list of data folders and resolves relative paths against it. A path can be
 * listed under every root without a look at the disk, or searched for. The search stops at the
 * first root holding a regular file, so an earlier root overrides a later one.
 */
#include "platform/services/asset_roots.hpp"

#include <system_error>

namespace engine {

asset_roots asset_roots::standard(const std::vector<std::string>& given, const std::filesystem::path& executable) {
  asset_roots r;
  for (const auto& g : given) r.add(g);
  r.add(".");
  if (!executable.empty()) {
    const auto folder = executable.parent_path();
    r.add(folder);
    // For /usr/bin this adds /usr/share/trackshot; the path is tidied as text, without touching
    // the disk.
    r.add((folder / ".." / "share" / "trackshot").lexically_normal());
  }
  return r;
}

std::filesystem::path asset_roots::running_executable() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

std::vector<std::filesystem::path> asset_roots::folders(const std::filesystem::path& relative) const {
  std::vector<std::filesystem::path> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r / relative);
  return out;
}

std::optional<std::filesystem::path> asset_roots::find_file(const std::filesystem::path& relative) const {
  for (const auto& r : roots_) {
    // A root that cannot be examined counts as not holding the file, and the search goes on
    // instead of throwing.
    std::error_code ec;
    const auto candidate = r / relative;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::string asset_roots::describe() const {
  std::string out;
  for (const auto& r : roots_) out += (out.empty() ? "" : ", ") + r.generic_string();
  return out.empty() ? "(no asset roots)" : out;
}

}  // namespace engine
