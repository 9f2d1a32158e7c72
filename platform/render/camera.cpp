/*
 * Converts points between world space, view space and pixels, and finds the camera a scene treats
 * as main. Towards the screen, a point is turned into the camera's frame, divided by the half
 * extents (and by depth in perspective) to reach -1..1, then stretched over the screen size. The
 * way back reverses these steps, so a change in one direction needs its match in the other.
 */
#include "platform/render/camera.hpp"

#include <cmath>

#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {
// Keeps a point on the camera's plane from dividing by zero.
float safe_depth(float z) {
  constexpr float tiny = 1e-6f;
  if (std::abs(z) >= tiny) return z;
  // Keeps the sign, so a point just behind the camera stays behind: -1e-9 becomes -1e-6.
  return z < 0 ? -tiny : tiny;
}
}  // namespace

void camera::fields(field_visitor& v) {
  field(v, "field_of_view", field_of_view);
  field(v, "near", near);
  field(v, "far", far);
  field(v, "depth", depth);
  field(v, "clear_color", clear_color);
  field(v, "clear", clear);
  field(v, "orthographic", orthographic);
  field(v, "orthographic_size", orthographic_size);
}

namespace {
constexpr char main_camera_key = 0;
}  // namespace

camera* camera::main(scene& s) {
  // Billboards and labels ask every frame: the answer holds until an object or component comes
  // or goes, or an activity, enable or tag changes.
  scene::lookup_memo& memo = s.memo(&main_camera_key);
  if (memo.version == s.lookup_version()) return static_cast<camera*>(memo.value);
  camera* first = nullptr;
  camera* tagged = nullptr;
  s.for_each_object([&](game_object& o) {
    // Returning ends only this object's visit, so once a tagged camera is found the remaining
    // objects are passed over one by one.
    if (tagged || !o.active_in_hierarchy()) return;
    for (const auto& c : o.components()) {
      auto* cam = dynamic_cast<camera*>(c.get());
      if (!cam || !cam->enabled() || cam->destroy_pending()) continue;
      if (o.compare_tag("MainCamera")) {
        tagged = cam;
        return;
      }
      if (!first) first = cam;
    }
  });
  // Null is stored too, so a scene without a camera is not walked again until the lookup version
  // changes.
  memo = {s.lookup_version(), tagged ? tagged : first};
  return static_cast<camera*>(memo.value);
}

vec2 camera::screen_size() const {
  if (screen_override_.x > 0 && screen_override_.y > 0) return screen_override_;
  return input_state::of(scene_ref()).screen_size();
}

float camera::aspect() const {
  const vec2 size = screen_size();
  return size.y > 0 ? size.x / size.y : 1.0f;
}

vec2 camera::half_extent() const {
  // At 60 degrees this is tan 30 = 0.577; a 720 x 1280 screen (aspect 0.5625) then gives a half
  // width of 0.325.
  const float half_h = orthographic ? orthographic_size : std::tan(field_of_view * 0.5f * deg2rad);
  return {half_h * aspect(), half_h};
}

vec3 camera::world_to_view(vec3 world) const {
  const transform& t = get_transform();
  return engine::rotate(inverse(t.rotation()), world - t.position());
}

vec3 camera::view_to_world(vec3 view) const {
  const transform& t = get_transform();
  return t.position() + engine::rotate(t.rotation(), view);
}

vec3 camera::world_to_screen_point(vec3 world) const {
  const vec3 v = world_to_view(world);
  const vec2 half = half_extent();
  // A negative depth flips the signs of x and y, so a point behind the camera lands mirrored;
  // callers need z to tell.
  const vec2 ndc = orthographic ? vec2{v.x, v.y} / half : vec2{v.x, v.y} / (half * safe_depth(v.z));
  const vec2 pixel = (ndc * 0.5f + 0.5f) * screen_size();
  return {pixel.x, pixel.y, v.z};
}

vec3 camera::screen_to_world_point(vec3 screen) const {
  const vec2 ndc = vec2{screen.x, screen.y} / screen_size() * 2.0f - 1.0f;
  const vec2 half = half_extent();
  const vec2 xy = orthographic ? ndc * half : ndc * half * screen.z;
  return view_to_world({xy.x, xy.y, screen.z});
}

ray camera::screen_point_to_ray(vec2 pixel) const {
  const vec2 ndc = pixel / screen_size() * 2.0f - 1.0f;
  const vec2 half = half_extent();
  if (orthographic) {
    const vec2 xy = ndc * half;
    return {view_to_world({xy.x, xy.y, near}), get_transform().forward()};
  }
  // Depth 1 here means that scaling by near puts the origin on the near plane.
  const vec3 through{ndc.x * half.x, ndc.y * half.y, 1.0f};
  return {view_to_world(through * near),
          glm::normalize(engine::rotate(get_transform().rotation(), through))};
}

}  // namespace engine
