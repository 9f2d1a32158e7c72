/*
 * Draws ImGui's output with OpenGL. The constructor makes the program, the buffers and the font
 * texture, and gives ImGui the texture's name. draw() loads each command list into the same two
 * buffers and issues a draw call for each command with a visible clip rectangle, while a
 * saved_state object puts the caller's GL state back on return. Constructor, draw() and destructor
 * all need a current GL context. The constructor also needs a current ImGui context with its fonts
 * already added, since the atlas is uploaded only there.
 */
#include "platform/dev/imgui_gl.hpp"

#include <imgui.h>

#include <cstddef>

#include "platform/render/gl_api.hpp"
#include "platform/render/gl_program.hpp"

namespace engine {

namespace {

// The attribute locations must match the pointers set up in the constructor.
constexpr const char* vertex_body = R"(
layout(location = 0) in vec2 in_position;
layout(location = 1) in vec2 in_uv;
layout(location = 2) in vec4 in_colour;
uniform mat4 projection;
out vec2 uv;
out vec4 colour;
void main() {
  uv = in_uv;
  colour = in_colour;
  gl_Position = projection * vec4(in_position, 0.0, 1.0);
}
)";

constexpr const char* fragment_body = R"(
in vec2 uv;
in vec4 colour;
uniform sampler2D atlas;
out vec4 out_colour;
void main() { out_colour = colour * texture(atlas, uv); }
)";

// The state a frame of ImGui changes, put back afterwards.
struct saved_state {
  GLint program = 0, vao = 0, array_buffer = 0, texture = 0, active_texture = 0;
  GLint viewport[4] = {};
  GLboolean blend = GL_FALSE, cull = GL_FALSE, depth = GL_FALSE, scissor = GL_FALSE;
  GLint blend_src_rgb = 0, blend_dst_rgb = 0, blend_src_alpha = 0, blend_dst_alpha = 0;
  saved_state() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active_texture);
    // A 2D texture binding belongs to a texture unit. draw() binds on unit 0, so that unit's
    // binding is the one to save, after the caller's active unit has been read.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend_src_rgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend_dst_rgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_src_alpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_dst_alpha);
    blend = glIsEnabled(GL_BLEND);
    cull = glIsEnabled(GL_CULL_FACE);
    depth = glIsEnabled(GL_DEPTH_TEST);
    scissor = glIsEnabled(GL_SCISSOR_TEST);
  }
  ~saved_state() {
    glUseProgram(GLuint(program));
    // The element buffer binding is part of the vertex array, so it comes back with this call and
    // needs no field of its own.
    glBindVertexArray(GLuint(vao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(array_buffer));
    // Unit 0 is still active here, so the texture goes back where it was read from. Restoring the
    // active unit first could bind it to another one.
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(active_texture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBlendFuncSeparate(GLenum(blend_src_rgb), GLenum(blend_dst_rgb), GLenum(blend_src_alpha),
                        GLenum(blend_dst_alpha));
    const auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    set(GL_BLEND, blend);
    set(GL_CULL_FACE, cull);
    set(GL_DEPTH_TEST, depth);
    set(GL_SCISSOR_TEST, scissor);
  }
};

}  // namespace

imgui_gl::imgui_gl() {
  program_ = link_gl_program(vertex_body, fragment_body, "workbench");
  projection_ = glGetUniformLocation(program_, "projection");
  sampler_ = glGetUniformLocation(program_, "atlas");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  // Each glVertexAttribPointer call records the buffer bound at that moment, so vbo_ has to be
  // bound before them.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  // Normalised, so a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);

  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  glGenTextures(1, &font_);
  glBindTexture(GL_TEXTURE_2D, font_);
  // Only level 0 is uploaded, and the default minifying filter expects mipmaps; without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The GL texture name travels inside ImGui's texture id, and draw() casts it back for binding.
  ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_)));
}

imgui_gl::~imgui_gl() {
  glDeleteTextures(1, &font_);
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void imgui_gl::draw(const ImDrawData& data) {
  const int fb_w = int(data.DisplaySize.x * data.FramebufferScale.x);
  const int fb_h = int(data.DisplaySize.y * data.FramebufferScale.y);
  // A window without area returns before any GL state is touched, and before the projection would
  // divide by zero.
  if (fb_w <= 0 || fb_h <= 0) return;
  // Has to come before the first state change; its destructor restores everything when draw()
  // returns.
  const saved_state saved;
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over an opaque 1.0 gives 0.5 +
  // 1.0 * 0.5 = 1.0, and the target stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, fb_w, fb_h);

  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // An orthographic projection in column-major order with y pointing down. For an 800 by 600
  // display at the origin, (0, 0) maps to (-1, 1) and (800, 600) to (1, -1).
  const float projection[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0,
                                (r + l) / (l - r), (t + b) / (b - t), 0, 1};
  glUseProgram(program_);
  glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
  glUniform1i(sampler_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // This binding is stored in the bound vertex array, so vao_ must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);

  const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    // Each list replaces the contents of both buffers, so its commands have to be drawn before the
    // next list is uploaded.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.IdxBuffer.Size) * GLsizeiptr(sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) continue;  // the panels add none
      // Clip rectangles come in display coordinates; subtracting the origin and scaling gives
      // framebuffer pixels.
      const float x0 = (cmd.ClipRect.x - origin.x) * scale.x, y0 = (cmd.ClipRect.y - origin.y) * scale.y;
      const float x1 = (cmd.ClipRect.z - origin.x) * scale.x, y1 = (cmd.ClipRect.w - origin.y) * scale.y;
      // An empty rectangle shows nothing, and a negative size would be a GL error in glScissor.
      if (x1 <= x0 || y1 <= y0) continue;
      // glScissor measures from the bottom left, so y is flipped. With a height of 600, a
      // rectangle from 100 to 150 starts at 450 and is 50 high.
      glScissor(int(x0), int(float(fb_h) - y1), int(x1 - x0), int(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
      // The index type follows the size ImGui was built with, and the offset is turned from a
      // count of indices into bytes.
      glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(std::uintptr_t(cmd.IdxOffset) * sizeof(ImDrawIdx)));
    }
  }
  glBindVertexArray(0);
}

}  // namespace engine
