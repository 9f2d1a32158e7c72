/*
 * Greys the edges of an already drawn framebuffer with one full-screen pass. The colour is first
 * copied into a texture, because a shader cannot reliably sample the image it is drawing into; a
 * triangle that reads the copy is then drawn back over the original. The GL objects are made on
 * first use and the copy is resized when the size changes, so a GL context must be current for
 * both drawing and destruction.
 */
#include "platform/render/gl_edge_desaturation.hpp"

#include <algorithm>

#include "platform/render/gl_api.hpp"
#include "platform/render/gl_program.hpp"

namespace engine {

namespace {

// The corners (-1,-1), (3,-1) and (-1,3) come from the vertex index alone, so no vertex buffer is
// needed. The triangle overhangs the screen, and v_uv runs 0 to 1 across the visible part.
const char* const edge_vs = R"(out vec2 v_uv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The way to the edge is measured on the nearer axis, so a tall phone screen greys its sides
// and its top and bottom bands alike; the weight eases in so no ring shows where it starts.
const char* const edge_fs = R"(precision highp float;
in vec2 v_uv;
uniform sampler2D u_frame;
uniform float u_strength;
uniform float u_edge_start;
out vec4 o_color;
void main() {
  vec4 c = texture(u_frame, v_uv);
  vec2 d = abs(v_uv - 0.5) * 2.0;
  float toward_edge = max(d.x, d.y);
  float w = smoothstep(u_edge_start, 1.0, toward_edge) * u_strength;
  float grey = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
  o_color = vec4(mix(c.rgb, vec3(grey), w), c.a);
}
)";

}  // namespace

gl_edge_desaturation::~gl_edge_desaturation() {
  if (copy_framebuffer_) glDeleteFramebuffers(1, &copy_framebuffer_);
  if (copy_texture_) glDeleteTextures(1, &copy_texture_);
  if (program_) glDeleteProgram(program_);
}

void gl_edge_desaturation::make(int width, int height) {
  if (!program_) {
    program_ = link_gl_program(edge_vs, edge_fs, "edge desaturation");
    u_strength_ = glGetUniformLocation(program_, "u_strength");
    u_frame_ = glGetUniformLocation(program_, "u_frame");
    u_edge_start_ = glGetUniformLocation(program_, "u_edge_start");
    glGenTextures(1, &copy_texture_);
    glGenFramebuffers(1, &copy_framebuffer_);
  }
  // The storage is kept while the size holds, so a steady frame allocates no texture memory.
  if (width == width_ && height == height_) return;
  glBindTexture(GL_TEXTURE_2D, copy_texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has one level only, and the default minifying filter would want mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, copy_framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy_texture_, 0);
  width_ = width;
  height_ = height;
}

void gl_edge_desaturation::apply(unsigned framebuffer, int width, int height, float strength, unsigned empty_vao) {
  strength = std::clamp(strength, 0.0f, 1.0f);
  // Leaves before any GL call, so a game that never uses the effect never builds its program or
  // texture.
  if (strength <= 0) return;
  make(width, height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_framebuffer_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Binds both the read and draw targets, undoing the split made for the copy.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  // The shader has already mixed in the old colour, so its output must replace the pixel, not
  // blend with it.
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(program_);
  glUniform1f(u_strength_, strength);
  glUniform1f(u_edge_start_, edge_start);
  // This is the texture unit's number, matching GL_TEXTURE0 below, not a texture name.
  glUniform1i(u_frame_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, copy_texture_);
  glBindVertexArray(empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Depth clears obey this mask, so it goes back on. Depth test, blending and culling stay off;
  // later drawing must set what it needs.
  glDepthMask(GL_TRUE);
}

}  // namespace engine
