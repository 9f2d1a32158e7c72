#pragma once
// Linked shader programs kept on disk between runs, so a start-up can skip compiling and
// linking when the driver hands out program binaries. An entry is keyed by the driver (vendor,
// renderer, version) and the shader sources: a new driver or an edited shader misses and is
// linked afresh. A file that is damaged, cut short or made for another key is ignored with a
// log line and replaced; a binary the driver refuses is linked afresh the same way. The files
// are cache entries (platform/store/cache_file.hpp) in the cache's "shaders" folder. This half
// knows no GL; platform/render/gl_shader_cache.hpp asks the driver.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct program_binary {
  std::uint32_t format = 0;  // the driver's binary format
  std::vector<std::uint8_t> bytes;
};

class shader_cache {
 public:
  // No folder: a cache that keeps nothing.
  explicit shader_cache(std::filesystem::path folder);

  // The process's cache, in the cache's "shaders" folder (none when the cache is off).
  [[nodiscard]] static shader_cache& shared();

  [[nodiscard]] static std::string key(std::string_view driver, std::string_view vertex,
                                       std::string_view fragment);

  // The binary stored for the key; nullopt when there is none or it is not sound (logged).
  [[nodiscard]] std::optional<program_binary> load(const std::string& key) const;
  // Writes the binary for the key (atomically: a temp file renamed into place); a failed
  // write is logged and the game goes on.
  void store(const std::string& key, const program_binary& binary) const;
  // Forgets the key's file (a binary the driver refused).
  void forget(const std::string& key) const;

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace engine
