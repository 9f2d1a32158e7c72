#pragma once
// The sun's shadow map for the OpenGL backend: a square depth texture the scene is drawn into
// from the sun, then sampled with hardware comparison (linear, so each tap is already a 2 x 2
// filter). 1024 texels a side: sharp enough over the 40 m ahead of a phone's camera and
// cheap to fill. Two of them: the baked map holds what stands still and is kept from frame to
// frame; the live one is a copy of it with what moves drawn over. Needs a current OpenGL
// context for its whole life.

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
  // centred about `lit.shadow_distance / 2` ahead. The centre moves in steps of a sixteenth
  // of that distance, each a whole number of texels, so shadows do not shimmer and a baked
  // map stays good while the camera walks or turns within a step (the box is a step wider
  // to still cover the whole distance).
  [[nodiscard]] static mat4 light_view_projection(const lighting& lit, vec3 eye, vec3 forward);

  // Binds the baked map and clears it; the caller draws the casters that stand still.
  void begin_baked() const;
  // Copies the baked map into the live one and binds it; the caller draws what moves.
  void begin_live() const;
  // Binds the live map (or the baked one alone, when nothing moves) to this texture unit.
  void bind_for_sampling(int unit, bool live) const;

 private:
  struct target {
    unsigned texture = 0;
    unsigned framebuffer = 0;
  };
  static target make_target();
  target baked_, live_;
};

}  // namespace engine
