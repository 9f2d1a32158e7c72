#include "platform/render/shader_cache.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/diag/log.hpp"
#include "platform/render/gl_api.hpp"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr char magic[8] = {'t', 's', 'p', 'r', 'o', 'g', '1', '\n'};

std::uint64_t fnv1a(std::string_view s, std::uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string hex(std::uint64_t v) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 15];
  return s;
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::uint32_t get_u32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]))
         << (8 * i);
  return v;
}

std::string_view bytes_view(const std::vector<std::uint8_t>& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace

shader_cache::shader_cache(fs::path folder) : folder_(std::move(folder)) {}

std::optional<fs::path> shader_cache::default_folder() {
  if (const char* own = std::getenv("TRACKSHOT_SHADER_CACHE"); own && *own) {
    if (std::string_view(own) == "off") return std::nullopt;
    return fs::path(own);
  }
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "trackshot" / "shaders";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".cache" / "trackshot" / "shaders";
  return std::nullopt;
}

shader_cache& shader_cache::shared() {
  static shader_cache cache(default_folder().value_or(fs::path()));
  return cache;
}

std::string shader_cache::key(std::string_view driver, std::string_view vertex,
                              std::string_view fragment) {
  std::string k;
  k.reserve(driver.size() + vertex.size() + fragment.size() + 2);
  k.append(driver).push_back('\0');
  k.append(vertex).push_back('\0');
  k.append(fragment);
  return k;
}

fs::path shader_cache::file_of(const std::string& key) const {
  return folder_ / (hex(fnv1a(key)) + ".bin");
}

// magic, key hash (8 hex), key length, format, byte count, bytes, checksum of all before it.
std::optional<program_binary> shader_cache::load(const std::string& key) const {
  if (folder_.empty()) return std::nullopt;
  const fs::path file = file_of(key);
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto bad = [&](const char* why) -> std::optional<program_binary> {
    log::info("shader cache: ignoring '" + file.string() + "': " + why);
    return std::nullopt;
  };
  constexpr std::size_t head = sizeof magic + 16 + 4 + 4 + 4;
  if (data.size() < head + 16 || std::memcmp(data.data(), magic, sizeof magic) != 0)
    return bad("not a shader cache file, or cut short");
  if (data.compare(sizeof magic, 16, hex(fnv1a(key))) != 0 ||
      get_u32(data, sizeof magic + 16) != static_cast<std::uint32_t>(key.size()))
    return bad("made for other shaders or another driver");
  const std::uint32_t count = get_u32(data, sizeof magic + 24);
  if (data.size() != head + count + 16) return bad("its size does not match its header");
  if (data.compare(head + count, 16, hex(fnv1a(std::string_view(data).substr(0, head + count)))) != 0)
    return bad("its checksum does not match");
  program_binary b;
  b.format = get_u32(data, sizeof magic + 20);
  b.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(head),
                 data.begin() + static_cast<std::ptrdiff_t>(head + count));
  return b;
}

void shader_cache::store(const std::string& key, const program_binary& binary) const {
  if (folder_.empty()) return;
  std::string data(magic, sizeof magic);
  data += hex(fnv1a(key));
  put_u32(data, static_cast<std::uint32_t>(key.size()));
  put_u32(data, binary.format);
  put_u32(data, static_cast<std::uint32_t>(binary.bytes.size()));
  data.append(bytes_view(binary.bytes));
  data += hex(fnv1a(data));
  const fs::path file = file_of(key);
  const fs::path temp = file.string() + ".tmp-" + std::to_string(::getpid());
  std::error_code ec;
  fs::create_directories(folder_, ec);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    log::info("shader cache: cannot write '" + file.string() + "'; shaders will be linked again next time");
  }
}

void shader_cache::forget(const std::string& key) const {
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove(file_of(key), ec);
}

namespace {

std::string driver_name() {
  auto text = [](GLenum what) {
    const auto* s = reinterpret_cast<const char*>(glGetString(what));
    return std::string(s ? s : "?");
  };
  return text(GL_VENDOR) + "|" + text(GL_RENDERER) + "|" + text(GL_VERSION);
}

bool driver_keeps_binaries() {
#ifdef __EMSCRIPTEN__
  return false;  // a browser keeps no files of ours between visits
#else
  static const bool keeps = [] {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
  }();
  return keeps && !shader_cache::shared().folder().empty();
#endif
}

}  // namespace

unsigned cached_program(const char* vertex, const char* fragment) {
  if (!driver_keeps_binaries()) return 0;
  const std::string key = shader_cache::key(driver_name(), vertex, fragment);
  const auto binary = shader_cache::shared().load(key);
  if (!binary) return 0;
  const GLuint p = glCreateProgram();
  glProgramBinary(p, binary->format, binary->bytes.data(), static_cast<GLsizei>(binary->bytes.size()));
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  glDeleteProgram(p);
  log::info("shader cache: the driver refused a stored program; linking it again");
  shader_cache::shared().forget(key);
  return 0;
}

void keep_program(unsigned program, const char* vertex, const char* fragment) {
  if (!driver_keeps_binaries()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  program_binary b;
  b.bytes.resize(static_cast<std::size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, b.bytes.data());
  if (written <= 0) return;
  b.bytes.resize(static_cast<std::size_t>(written));
  b.format = format;
  shader_cache::shared().store(shader_cache::key(driver_name(), vertex, fragment), b);
}

}  // namespace engine
