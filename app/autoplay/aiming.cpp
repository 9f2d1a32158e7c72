#include "app/autoplay/aiming.hpp"

#include <cmath>

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot::autoplay_bot {

namespace {

using engine::vec2;
using engine::vec3;

// Drags are lifted this far before the screen's edge.
constexpr float pad_margin = 120;
// Fraction of the aiming error dragged per frame, and the most pixels per frame: the look
// applies a frame's drag at each physics step of the frame, so the bot closes in gradually.
constexpr float drag_gain = 0.45f;
constexpr float max_drag = 50;
constexpr float ray_length = 1000;

}  // namespace

void drag_toward(finger& f, engine::input_state& in, const engine::transform& camera, vec3 point,
                 look_sensitivity look) {
  if (!f.down()) {
    f.press(in, pad_press_point);
    return;
  }
  // Yaw turns the body, pitch the camera.
  const vec3 fwd = camera.forward();
  const vec3 d = engine::normalized(point - camera.position());
  const vec3 up{0, 1, 0};
  const float yaw = engine::signed_angle(engine::project_on_plane(fwd, up), engine::project_on_plane(d, up), up);
  const float pitch = std::asin(engine::clamp(d.y, -1, 1)) - std::asin(engine::clamp(fwd.y, -1, 1));
  vec2 drag{yaw / look.x, glm::degrees(pitch) / look.y};
  drag *= drag_gain;
  const float len = glm::length(drag);
  if (len > max_drag) drag *= max_drag / len;
  const vec2 next = f.at() + drag;
  const vec2 screen = in.screen_size();
  if (next.x < pad_margin || next.y < pad_margin || next.x > screen.x - pad_margin ||
      next.y > screen.y - pad_margin) {
    // Lift before the edge; the next frame presses again in the middle.
    f.lift(in);
    return;
  }
  f.move_by(in, drag);
}

float off_aim(const engine::transform& camera, vec3 point) {
  return engine::angle(camera.forward(), point - camera.position());
}

engine::collider* first_seen(engine::scene& s, const engine::transform& camera, const engine::collider& c,
                             engine::layer_mask mask) {
  const vec3 from = camera.position();
  const vec3 to = c.bounds().center;
  engine::raycast_hit hit;
  if (!engine::raycast(s, from, engine::normalized(to - from), hit, ray_length, mask)) return nullptr;
  return hit.collider;
}

}  // namespace trackshot::autoplay_bot
