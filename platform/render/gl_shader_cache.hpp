#pragma once
// The GL side of the shader cache (platform/render/shader_cache.hpp), built with the GL
// backends so that the core library holds no GL code.

#include "platform/render/gl_api.hpp"

namespace engine {

// For the renderer's link step (a current GL context): a program made from the
// cached binary of these sources, or 0 when there is none (or the driver keeps no binaries).
[[nodiscard]] GLuint cached_program(const char* vertex, const char* fragment);
// Keeps a freshly linked program's binary for the next start.
void keep_program(GLuint program, const char* vertex, const char* fragment);

}  // namespace engine
