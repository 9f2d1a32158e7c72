#include "platform/render/gl_shadow_map.hpp"

#include "platform/render/gl_api.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>
#include <string>

namespace engine {

gl_shadow_map::gl_shadow_map() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  // A depth-only target: the shadow pass writes no colour.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("OpenGL: the " + std::to_string(size) + " x " + std::to_string(size) +
                             " shadow map is incomplete (status " + std::to_string(status) + ")");
}

gl_shadow_map::~gl_shadow_map() {
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &texture_);
}

mat4 gl_shadow_map::light_view_projection(const lighting& lit, vec3 eye, vec3 forward) {
  const float reach = lit.shadow_distance;
  const vec3 flat_forward = glm::length(vec3{forward.x, 0, forward.z}) > 1e-4f
                                ? glm::normalize(vec3{forward.x, 0, forward.z})
                                : vec3{0, 0, 1};
  const vec3 centre = eye + flat_forward * (reach * 0.5f);
  const vec3 dir = glm::normalize(lit.direction);
  const vec3 up = std::abs(dir.y) > 0.99f ? vec3{0, 0, 1} : vec3{0, 1, 0};
  const float half = reach * 0.6f;
  const float depth = reach * 4.0f;
  mat4 view = glm::lookAt(centre - dir * (depth * 0.5f), centre, up);
  // Whole texels only: the map moves with the camera in steps the filter cannot see.
  const float texel = 2.0f * half / static_cast<float>(size);
  const vec4 origin = view * vec4{centre, 1};
  view = glm::translate(mat4{1}, vec3{std::round(origin.x / texel) * texel - origin.x,
                                      std::round(origin.y / texel) * texel - origin.y, 0}) *
         view;
  return glm::ortho(-half, half, -half, half, 0.0f, depth) * view;
}

void gl_shadow_map::begin() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void gl_shadow_map::bind_for_sampling(int unit) const {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture_);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
