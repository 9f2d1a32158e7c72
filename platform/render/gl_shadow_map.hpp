#pragma once
// The sun's shadow map for the OpenGL backend: a square depth texture the scene is drawn into
// from the sun, then sampled with hardware comparison (linear, so each tap is already a 2 x 2
// filter). 1024 texels a side: sharp enough over the 40 m ahead of a phone's camera and
// cheap to fill. Needs a current OpenGL context for its whole life.

#include "platform/math/math.hpp"
#include "platform/render/draw_plan.hpp"

namespace engine {

class gl_shadow_map {
 public:
  static constexpr int size = 1024;

  gl_shadow_map();
  ~gl_shadow_map();
  gl_shadow_map(const gl_shadow_map&) = delete;
  gl_shadow_map& operator=(const gl_shadow_map&) = delete;

  // The sun's view of the ground ahead of the camera: an orthographic box along the light,
  // centred `lit.shadow_distance / 2` ahead and snapped to whole texels so shadows do not
  // shimmer as the camera moves.
  [[nodiscard]] static mat4 light_view_projection(const lighting& lit, vec3 eye, vec3 forward);

  // Binds the depth target and clears it; the caller draws the casters.
  void begin() const;
  // Binds the depth texture to the given texture unit for sampling.
  void bind_for_sampling(int unit) const;

 private:
  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
};

}  // namespace engine
