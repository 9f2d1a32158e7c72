/*
 * Builds a GL program from a vertex and a fragment body, asking the shader cache first so that a
 * hit compiles nothing, and throwing with the driver's log when a stage or the link fails.
 */
#include "platform/render/gl_program.hpp"

#include <stdexcept>
#include <string>

#include "platform/render/gl_shader_cache.hpp"

namespace engine {

namespace {

GLuint compile(GLenum kind, const char* source, const char* what) {
  GLuint sh = glCreateShader(kind);
  const char* parts[] = {glsl_version_header, source};
  glShaderSource(sh, 2, parts, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(sh, sizeof log, nullptr, log);
    glDeleteShader(sh);
    throw std::runtime_error(std::string("OpenGL: the ") + what + " shader does not compile: " + log);
  }
  return sh;
}

}  // namespace

GLuint link_gl_program(const char* vs, const char* fs, const char* what) {
  if (const GLuint cached = cached_program(vs, fs)) return cached;
  const GLuint v = compile(GL_VERTEX_SHADER, vs, what);
  GLuint f = 0;
  try {
    f = compile(GL_FRAGMENT_SHADER, fs, what);
  } catch (...) {
    // Nothing else owns the vertex shader yet, so it is freed here before the error travels on.
    glDeleteShader(v);
    throw;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Shaders still attached are merely marked for deletion and go with the program, whatever the
  // link result.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string("OpenGL: the ") + what + " program does not link: " + log);
  }
  keep_program(p, vs, fs);
  return p;
}

}  // namespace engine
