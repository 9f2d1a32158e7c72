/*
 * Keeps two depth textures of equal size and format, each with its own framebuffer, and computes
 * the matrix that fits the sun's view to the ground ahead of the camera. Still casters are drawn
 * after begin_baked; begin_live then copies that depth across, so moving casters can be added
 * without redrawing the rest. The chosen texture is finally bound for a shader to compare against.
 */
#include "platform/render/gl_shadow_map.hpp"

#include "platform/render/gl_api.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>
#include <string>

namespace engine {

gl_shadow_map::target gl_shadow_map::make_target() {
  target t;
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.texture, 0);
  // A depth-only target: the shadow pass writes no colour.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
    throw std::runtime_error("OpenGL: the " + std::to_string(size) + " x " + std::to_string(size) +
                             " shadow map is incomplete (status " + std::to_string(status) + ")");
  }
  return t;
}

gl_shadow_map::gl_shadow_map() : baked_(make_target()) {
  // The destructor does not run for an object whose constructor throws, so the first target is
  // released by hand.
  try {
    live_ = make_target();
  } catch (...) {
    glDeleteFramebuffers(1, &baked_.framebuffer);
    glDeleteTextures(1, &baked_.texture);
    throw;
  }
}

gl_shadow_map::~gl_shadow_map() {
  for (const target& t : {baked_, live_}) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
  }
}

mat4 gl_shadow_map::light_view_projection(const lighting& lit, vec3 eye, vec3 forward) {
  const float reach = lit.shadow_distance;
  // Looking straight up or down leaves no horizontal direction to normalise, so +z is used.
  const vec3 flat_forward = glm::length(vec3{forward.x, 0, forward.z}) > 1e-4f
                                ? glm::normalize(vec3{forward.x, 0, forward.z})
                                : vec3{0, 0, 1};
  const vec3 dir = glm::normalize(lit.direction);
  // lookAt needs an up vector that is not parallel to the light, so a nearly vertical sun uses z.
  const vec3 up = std::abs(dir.y) > 0.99f ? vec3{0, 0, 1} : vec3{0, 1, 0};
  const float half = reach * (0.6f + 1.0f / 16.0f);
  const float depth = reach * 4.0f;
  const float texel = 2.0f * half / static_cast<float>(size);
  // With a reach of 40, half is 26.5 and a texel 53 / 1024, about 0.0518. A sixteenth of the
  // reach, 2.5, is 48.3 texels, rounded to 48, so the step is about 2.48.
  const float step = std::max(1.0f, std::round(reach / 16.0f / texel)) * texel;
  // The sun's axes about the world's origin, and the box's centre in them moved to the grid.
  const mat4 axes = glm::lookAt(vec3{0}, dir, up);
  const vec3 centre = vec3{axes * vec4{eye + flat_forward * (reach * 0.5f), 1}};
  // Rounding shifts the box by up to half a step along each light axis; the extra sixteenth in
  // half makes room for it.
  const vec3 snapped = glm::round(centre / step) * step;
  const mat4 view = glm::translate(mat4{1}, -snapped) * axes;
  return glm::ortho(-half, half, -half, half, -depth * 0.5f, depth * 0.5f) * view;
}

void gl_shadow_map::begin_baked() const {
  glBindFramebuffer(GL_FRAMEBUFFER, baked_.framebuffer);
  glViewport(0, 0, size, size);
  // glClear leaves depth untouched while depth writes are masked off.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void gl_shadow_map::begin_live() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, baked_.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, live_.framebuffer);
  glDepthMask(GL_TRUE);
  // A depth blit needs GL_NEAREST and matching depth formats, which make_target gives both
  // textures.
  glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, live_.framebuffer);
  glViewport(0, 0, size, size);
}

void gl_shadow_map::bind_for_sampling(int unit, bool live) const {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, live ? live_.texture : baked_.texture);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
