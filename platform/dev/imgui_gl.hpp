#pragma once
// Draws Dear ImGui's draw data with our own OpenGL 3.3 core (ES 3.0) code: one shader, one
// vertex array, the font atlas as a texture. Made and destroyed with the window's context current.

#include <cstdint>

struct ImDrawData;

namespace engine {

class imgui_gl {
 public:
  // Builds the shader and uploads the current ImGui context's font atlas; throws std::runtime_error
  // naming what the driver refused.
  imgui_gl();
  ~imgui_gl();
  imgui_gl(const imgui_gl&) = delete;
  imgui_gl& operator=(const imgui_gl&) = delete;

  // Draws into the bound framebuffer; GL state it changes is put back.
  void draw(const ImDrawData& data);

 private:
  std::uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, font_ = 0;
  int projection_ = -1, sampler_ = -1;
};

}  // namespace engine
