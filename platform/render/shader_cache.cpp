/*
 * Turns a linked program into a cache entry and back. The same key string names the entry's file
 * and is handed to the entry reader and writer, and the body between them is the format followed
 * by the bytes. Failures end in a log line or a miss, and an empty folder makes load, store and
 * forget do nothing.
 */
#include "platform/render/shader_cache.hpp"

#include <system_error>

#include "platform/diag/log.hpp"
#include "platform/store/cache_file.hpp"

namespace fs = std::filesystem;

namespace engine {

namespace {

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Needs at least four bytes, which load checks first. The cast through unsigned char keeps a byte
// such as 0x80 from being sign-extended over the higher ones.
std::uint32_t get_u32(std::string_view in) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return v;
}

}  // namespace

shader_cache::shader_cache(fs::path folder) : folder_(std::move(folder)) {}

shader_cache& shader_cache::shared() {
  static shader_cache cache(cache_folder("shaders").value_or(fs::path()));
  return cache;
}

// The zero bytes keep the parts apart: without them "ab" + "c" and "a" + "bc" would give one key.
std::string shader_cache::key(std::string_view driver, std::string_view vertex,
                              std::string_view fragment) {
  std::string k;
  k.reserve(driver.size() + vertex.size() + fragment.size() + 2);
  k.append(driver).push_back('\0');
  k.append(vertex).push_back('\0');
  k.append(fragment);
  return k;
}

// The body: the driver's binary format (4 bytes, little-endian), then the binary.
std::optional<program_binary> shader_cache::load(const std::string& key) const {
  if (folder_.empty()) return std::nullopt;
  const fs::path file = cache_entry_path(folder_, key);
  std::string why;
  const std::optional<std::string> body = read_cache_entry(file, key, &why);
  if (!body) {
    if (!why.empty()) log::info("shader cache: ignoring '" + file.string() + "': " + why);
    return std::nullopt;
  }
  // Four bytes of format and at least one of program.
  if (body->size() < 5) {
    log::info("shader cache: ignoring '" + file.string() + "': it holds no program");
    return std::nullopt;
  }
  program_binary b;
  b.format = get_u32(*body);
  b.bytes.assign(body->begin() + 4, body->end());
  return b;
}

void shader_cache::store(const std::string& key, const program_binary& binary) const {
  if (folder_.empty()) return;
  std::string body;
  body.reserve(4 + binary.bytes.size());
  put_u32(body, binary.format);
  body.append(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size());
  std::string why;
  if (!write_cache_entry(cache_entry_path(folder_, key), key, body, &why))
    log::info("shader cache: " + why + "; shaders will be linked again next time");
}

void shader_cache::forget(const std::string& key) const {
  if (folder_.empty()) return;
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing; the result is ignored.
  fs::remove(cache_entry_path(folder_, key), ec);
}

}  // namespace engine
