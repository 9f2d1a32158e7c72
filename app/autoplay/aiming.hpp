#pragma once
// Aiming as a player does it, for any kind's bot: drag the look pad until the camera's forward
// closes on a point, and check what the camera's ray would meet first.

#include <optional>

#include "app/autoplay/finger.hpp"
#include "platform/math/math.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class collider;
class scene;
class transform;
}  // namespace engine

namespace trackshot::autoplay_bot {

// Where the bot aims: a collider and the point on it.
struct aim {
  engine::Ref<engine::collider> target;
  engine::vec3 point{0};
};

// The look pad's degrees of turn per pixel dragged, across and up.
struct look_sensitivity {
  float x = 1;
  float y = 1;
};

// The press point of a look pad that fills the screen.
inline constexpr engine::vec2 pad_press_point{360, 640};

// Drags the finger on the look pad so that `camera`'s forward closes on `point`: presses at
// the pad's middle when the finger is up, lifts before a drag would leave the pad.
void drag_toward(finger& f, engine::input_state& in, const engine::transform& camera, engine::vec3 point,
                 look_sensitivity look);

// The angle in degrees between the camera's forward and the direction to `point`.
[[nodiscard]] float off_aim(const engine::transform& camera, engine::vec3 point);

// The collider the camera's ray toward `c`'s centre meets first (null when it meets nothing).
[[nodiscard]] engine::collider* first_seen(engine::scene& s, const engine::transform& camera, const engine::collider& c,
                                           engine::layer_mask mask);

}  // namespace trackshot::autoplay_bot
