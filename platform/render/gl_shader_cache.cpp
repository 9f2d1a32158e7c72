/*
 * Stores linked shader programs as driver binaries and rebuilds them from those on a later start,
 * so that linking from source can be skipped. Both directions derive the same key from the
 * driver's identity and the two sources, and both do nothing where binaries cannot be kept. A
 * lookup that returns 0 leaves the caller to link from source and then hand the program over for
 * storing.
 */
#include "platform/render/gl_shader_cache.hpp"

#include <string>

#include "platform/diag/log.hpp"
#include "platform/render/shader_cache.hpp"

namespace engine {

namespace {

// Part of the key, so a binary made by another driver or driver version is not matched.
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
  // A driver may reject a binary it produced earlier; forgetting the entry lets a newly linked
  // program take its place.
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
