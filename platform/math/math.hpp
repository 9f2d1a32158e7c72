#pragma once
// World conventions: left-handed, y up, +z forward; angles in degrees at every API surface.
// Euler angles (x, y, z) compose as z first, then x, then y: q = qy * qx * qz.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

struct color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const color&, const color&) = default;
};

inline constexpr float pi = 3.14159265358979323846f;
inline constexpr float deg2rad = pi / 180.0f;
inline constexpr float rad2deg = 180.0f / pi;

namespace axis {
inline constexpr vec3 forward{0, 0, 1};
inline constexpr vec3 right{1, 0, 0};
inline constexpr vec3 up{0, 1, 0};
}  // namespace axis

[[nodiscard]] quat identity_rotation();
[[nodiscard]] quat angle_axis(float degrees, vec3 axis);
[[nodiscard]] quat euler(vec3 degrees);
[[nodiscard]] inline quat euler(float x, float y, float z) { return euler(vec3{x, y, z}); }
// Reads back each angle in [0, 360).
[[nodiscard]] vec3 to_euler(quat q);
// The rotation whose forward points along `forward` with the given up; identity for a zero vector.
[[nodiscard]] quat look_rotation(vec3 forward, vec3 up = axis::up);
[[nodiscard]] quat from_to_rotation(vec3 from, vec3 to);
[[nodiscard]] quat inverse(quat q);
[[nodiscard]] float angle(quat a, quat b);
[[nodiscard]] quat rotate_towards(quat from, quat to, float max_degrees);

[[nodiscard]] float clamp01(float t);
[[nodiscard]] float clamp(float v, float lo, float hi);
[[nodiscard]] float lerp(float a, float b, float t);
[[nodiscard]] float lerp_angle(float a, float b, float t);
[[nodiscard]] float inverse_lerp(float a, float b, float v);
[[nodiscard]] float move_towards(float current, float target, float max_delta);
[[nodiscard]] float delta_angle(float current, float target);
[[nodiscard]] float repeat(float t, float length);
[[nodiscard]] float smooth_damp(float current, float target, float& velocity, float smooth_time,
                                float dt);
[[nodiscard]] vec3 lerp(vec3 a, vec3 b, float t);
[[nodiscard]] vec2 lerp(vec2 a, vec2 b, float t);
[[nodiscard]] color lerp(color a, color b, float t);
[[nodiscard]] vec3 lerp_unclamped(vec3 a, vec3 b, float t);
// Turns the direction spherically and blends the length linearly.
[[nodiscard]] vec3 slerp(vec3 a, vec3 b, float t);
[[nodiscard]] vec3 move_towards(vec3 current, vec3 target, float max_delta);
// Component-wise, then normalised.
[[nodiscard]] quat lerp(quat a, quat b, float t);
[[nodiscard]] quat slerp(quat a, quat b, float t);
// Unsigned degrees between two vectors; 0 when either is zero.
[[nodiscard]] float angle(vec3 a, vec3 b);
[[nodiscard]] float signed_angle(vec3 from, vec3 to, vec3 axis);
[[nodiscard]] vec3 normalized(vec3 v);
[[nodiscard]] float magnitude(vec3 v);
[[nodiscard]] float distance(vec3 a, vec3 b);
[[nodiscard]] vec3 project_on_plane(vec3 v, vec3 normal);
[[nodiscard]] vec3 rotate(quat q, vec3 v);
[[nodiscard]] bool approximately(float a, float b, float eps = 1e-5f);
[[nodiscard]] bool approximately(vec3 a, vec3 b, float eps = 1e-4f);

// Matrix from translation, rotation and scale.
[[nodiscard]] mat4 trs(vec3 t, quat r, vec3 s);
[[nodiscard]] vec3 transform_point(const mat4& m, vec3 p);
[[nodiscard]] vec3 transform_vector(const mat4& m, vec3 v);

}  // namespace engine
