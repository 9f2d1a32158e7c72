#include "platform/render/shader_cache.hpp"

#include <system_error>

#include "platform/diag/log.hpp"
#include "platform/render/gl_api.hpp"
#include "platform/store/cache_file.hpp"

namespace fs = std::filesystem;

namespace engine {

namespace {

void put_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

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
  fs::remove(cache_entry_path(folder_, key), ec);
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
