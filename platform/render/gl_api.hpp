#pragma once
// The OpenGL entry points the backends call, and the GLSL version line that goes ahead of every
// shader: desktop GL 3.3 core through libepoxy, OpenGL ES 3.0 (WebGL 2) on the web. Shader
// bodies are written once, within what GLSL 3.30 and ES 3.00 share.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
inline constexpr const char* glsl_version_header = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
#include <epoxy/gl.h>
inline constexpr const char* glsl_version_header = "#version 330 core\n";
#endif
