#pragma once
// Component "Camera": a view into the scene from its object's world pose, looking along the
// object's forward (+z) with +y up. Screen points are in pixels with the origin at the
// bottom-left; a screen point's z is the distance along the view direction.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class scene;

struct ray {
  vec3 origin{0};
  vec3 direction{0, 0, 1};  // unit length
  [[nodiscard]] vec3 point_at(float distance) const { return origin + direction * distance; }
};

class camera : public behaviour<camera> {
 public:
  static constexpr std::string_view component_name = "Camera";

  float field_of_view = 60;  // vertical, degrees (perspective)
  float near = 0.3f;
  float far = 1000;
  float depth = 0;  // cameras draw in increasing depth; later ones draw over earlier ones
  engine::color clear_color{0.19f, 0.30f, 0.47f, 1};
  bool clear = true;  // false keeps what earlier cameras drew (the depth buffer is cleared)
  bool orthographic = false;
  float orthographic_size = 5;  // half the view height in world units
  // A turn of the drawn view only, on top of the object's pose (a shake): set by code each
  // frame; rays, screen points and the transform itself ignore it.
  quat view_offset{1, 0, 0, 0};
  // How much colour the edges of the drawn view lose, 0 (none, and no cost) to 1 (grey at the
  // very edge); the centre keeps its colour. Set by code (the player's low health); the
  // strongest of the frame's cameras applies to the whole 3D view, under the UI.
  float edge_desaturation = 0;

  void fields(field_visitor& v) override;

  // The enabled camera on an active object tagged "MainCamera"; else the first enabled camera
  // in scene order; else null.
  [[nodiscard]] static camera* main(scene& s);

  // The screen the camera draws to: the input module's screen size for the scene (720 x 1280
  // unless the window says otherwise), or the size given by set_screen_size.
  [[nodiscard]] vec2 screen_size() const;
  // Overrides the screen size for this camera (off-screen views); {0, 0} goes back to the scene's.
  void set_screen_size(vec2 size) { screen_override_ = size; }
  [[nodiscard]] float aspect() const;

  // The ray from the near plane through the pixel (for an orthographic camera, parallel to
  // the view).
  [[nodiscard]] ray screen_point_to_ray(vec2 pixel) const;
  // Pixel x, y and the distance along the view; z < 0 means behind the camera.
  [[nodiscard]] vec3 world_to_screen_point(vec3 world) const;
  // The world point at pixel (x, y) and distance z along the view.
  [[nodiscard]] vec3 screen_to_world_point(vec3 screen) const;
  // The point in view space: +x right, +y up, +z along the view, in world units.
  [[nodiscard]] vec3 world_to_view(vec3 world) const;
  [[nodiscard]] vec3 view_to_world(vec3 view) const;

 private:
  // Half the view's width and height at distance 1 (perspective) or in world units (ortho).
  [[nodiscard]] vec2 half_extent() const;

  vec2 screen_override_{0, 0};
};

}  // namespace engine
