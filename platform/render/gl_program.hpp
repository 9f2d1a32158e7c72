#pragma once
// Shader programs for the GL backends (the renderer, the workbench's panels).

#include "platform/render/gl_api.hpp"

namespace engine {

// A program linked from a vertex and a fragment body, each put under the build's GLSL version
// header; taken from the shader cache when it holds it, and kept there once linked. `what`
// names the program in the error thrown when a stage does not compile or the program does not
// link (a current GL context).
[[nodiscard]] GLuint link_gl_program(const char* vertex_body, const char* fragment_body, const char* what);

}  // namespace engine
