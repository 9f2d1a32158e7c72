/*
 * Vector, quaternion and scalar arithmetic on top of glm, with degrees at the surface and radians
 * only inside. Nothing is stored between calls; smooth_damp() hands its state back through the
 * velocity argument. Rotations build on each other: euler() multiplies turns from angle_axis(),
 * and rotate_towards() measures with angle() and then steps with slerp(). Blends clamp t to [0,
 * 1], except lerp_unclamped(). Vectors too short to have a direction are caught before a division,
 * so they give a fixed result instead of NaN.
 */
#include "platform/math/math.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

quat identity_rotation() { return quat{1, 0, 0, 0}; }

// The axis may have any length, as it is divided by its own; one near zero gives no turn at all.
quat angle_axis(float degrees, vec3 axis_) {
  float len = glm::length(axis_);
  if (len < 1e-12f) return identity_rotation();
  return glm::angleAxis(degrees * deg2rad, axis_ / len);
}

quat euler(vec3 d) {
  return angle_axis(d.y, axis::up) * angle_axis(d.x, axis::right) * angle_axis(d.z, axis::forward);
}

// fmod keeps the sign of a, so -30 becomes 330. A tiny negative such as -1e-9 rounds to exactly
// 360 when 360 is added, and the last test brings that back to 0.
static float wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

vec3 to_euler(quat q) {
  q = glm::normalize(q);
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  // Rotation matrix entries of R = Ry * Rx * Rz.
  const float m12 = 2 * (y * z - w * x);  // row 1 (y), column 2 (z) = -sin(ex)
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Near the poles cos(ex) goes to 0 and so do all four entries read below, which leaves atan2
  // only rounding noise. The limit lies about 0.26 degrees from vertical.
  if (std::abs(sx) < 0.99999f) {
    ex = std::asin(sx);
    const float m02 = 2 * (x * z + w * y);
    const float m22 = 1 - 2 * (x * x + y * y);
    const float m10 = 2 * (x * y + w * z);
    const float m11 = 1 - 2 * (x * x + z * z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: roll folds into yaw, report it as yaw with zero roll.
    ex = sx > 0 ? pi / 2 : -pi / 2;
    // With sin(ex) = 1 these entries are cos(yaw - roll) and -sin(yaw - roll), so pitch 90, yaw
    // 30, roll 10 reads back as yaw 20, roll 0.
    const float m00 = 1 - 2 * (y * y + z * z);
    const float m20 = 2 * (x * z - w * y);
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {wrap360(ex * rad2deg), wrap360(ey * rad2deg), wrap360(ez * rad2deg)};
}

quat look_rotation(vec3 forward, vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-9f) return identity_rotation();
  vec3 f = forward / len;
  vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Up and forward are parallel (looking straight up or down): keep world right as right.
    r = project_on_plane(axis::right, f);
    // Reached when forward lies along world right, whose projection is then zero too.
    if (glm::length(r) < 1e-6f) r = project_on_plane(axis::forward, f);
  }
  r = glm::normalize(r);
  // Recomputed from f and r, so the given up need not be perpendicular to forward; it only picks
  // the side.
  vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

quat from_to_rotation(vec3 from, vec3 to) {
  vec3 a = normalized(from), b = normalized(to);
  // normalized() returns zero for vectors shorter than 1e-5, so those end here.
  if (glm::length(a) < 1e-9f || glm::length(b) < 1e-9f) return identity_rotation();
  float d = glm::dot(a, b);
  if (d > 0.999999f) return identity_rotation();
  // For opposite vectors both 1 + d and the cross product vanish, so any axis perpendicular to a
  // serves for the half turn.
  if (d < -0.999999f) {
    vec3 ax = glm::cross(axis::right, a);
    if (glm::length(ax) < 1e-6f) ax = glm::cross(axis::up, a);
    return angle_axis(180.0f, ax);
  }
  // (1 + cos, sin * axis) is the half-angle quaternion up to its length: for 90 degrees it is (1,
  // axis), scaled to 0.707 each.
  return glm::normalize(quat(1 + d, glm::cross(a, b)));
}

quat inverse(quat q) { return glm::inverse(q); }

float angle(quat a, quat b) {
  // q and -q are the same rotation, hence abs; min keeps acos in its domain. One rounding step
  // below 1 would already read as about 0.04 degrees, so that counts as 0.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 0.9999999f ? 0.0f : 2.0f * std::acos(d) * rad2deg;
}

quat rotate_towards(quat from, quat to, float max_degrees) {
  float a = angle(from, to);
  // Equal rotations would divide by zero below. Otherwise the step is a share of the whole angle:
  // 30 of 90 degrees is t = 1/3.
  if (a <= 0) return to;
  return slerp(from, to, std::min(1.0f, max_degrees / a));
}

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// When lo exceeds hi the result is lo, a case std::clamp does not allow.
float clamp(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverse_lerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
// floor, unlike fmod, wraps negatives upward: repeat(-30, 360) is 330. The clamp absorbs rounding
// at the ends.
float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
// The shorter way round, in (-180, 180]: from 350 to 10 is 20, from 10 to 350 is -20.
float delta_angle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * clamp01(t); }
float move_towards(float current, float target, float max_delta) {
  if (std::abs(target - current) <= max_delta) return target;
  return current + (target > current ? max_delta : -max_delta);
}
// A critically damped spring advanced by dt, with e standing in for exp(-x). The caller must keep
// velocity between calls. From 0 to 1 at rest with smooth_time 0.2 and dt 0.1: x = 1, e = 0.368,
// the result is 0.264 and velocity 3.68.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
  smooth_time = std::max(0.0001f, smooth_time);
  float omega = 2.0f / smooth_time;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step passed the target; the value then lands on it and velocity becomes 0, so it
  // does not swing back.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

vec3 lerp(vec3 a, vec3 b, float t) { return a + (b - a) * clamp01(t); }
vec2 lerp(vec2 a, vec2 b, float t) { return a + (b - a) * clamp01(t); }
color lerp(color a, color b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
vec3 lerp_unclamped(vec3 a, vec3 b, float t) { return a + (b - a) * t; }

vec3 slerp(vec3 a, vec3 b, float t) {
  t = clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  // A zero vector has no direction to turn from, so the blend is a straight line.
  if (la < 1e-9f || lb < 1e-9f) return lerp(a, b, t);
  vec3 na = a / la, nb = b / lb;
  float len = la + (lb - la) * t;
  float d = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(d);
  // Nearly equal directions give no usable cross product for the axis.
  if (theta < 1e-5f) return normalized(lerp(na, nb, t)) * len;
  vec3 axis_ = glm::cross(na, nb);
  if (glm::length(axis_) < 1e-6f) {
    // Opposite directions: turn about any perpendicular axis.
    axis_ = glm::cross(na, axis::up);
    if (glm::length(axis_) < 1e-6f) axis_ = glm::cross(na, axis::right);
  }
  quat r = glm::angleAxis(theta * t, glm::normalize(axis_));
  return (r * na) * len;
}

vec3 move_towards(vec3 current, vec3 target, float max_delta) {
  vec3 d = target - current;
  float dist = glm::length(d);
  // The second test matters for a negative max_delta, where equal points would otherwise divide by
  // zero.
  if (dist <= max_delta || dist < 1e-9f) return target;
  return current + d / dist * max_delta;
}

quat lerp(quat a, quat b, float t) {
  t = clamp01(t);
  // Negating b keeps its rotation but takes the shorter way, and keeps the sum from cancelling to
  // zero.
  if (glm::dot(a, b) < 0) b = -b;
  quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(q);
}

quat slerp(quat a, quat b, float t) {
  t = clamp01(t);
  a = glm::normalize(a);
  b = glm::normalize(b);
  float d = glm::dot(a, b);
  if (d < 0) {
    b = -b;
    d = -d;
  }
  // sin(theta) is a divisor below and gets too small here; over so short an arc the straight blend
  // is close enough.
  if (d > 0.9995f) return lerp(a, b, t);
  float theta = std::acos(std::min(d, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return glm::normalize(quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb,
                             a.z * wa + b.z * wb));
}

float angle(vec3 a, vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-15f || lb < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * rad2deg;
}

// Positive when from turns to to about ax in the cross product's sense: forward to right about up
// is +90. Exactly opposite vectors give +180.
float signed_angle(vec3 from, vec3 to, vec3 ax) {
  float a = angle(from, to);
  return glm::dot(glm::cross(from, to), ax) < 0 ? -a : a;
}

vec3 normalized(vec3 v) {
  float l = glm::length(v);
  return l > 1e-5f ? v / l : vec3{0};
}
float magnitude(vec3 v) { return glm::length(v); }
float distance(vec3 a, vec3 b) { return glm::length(a - b); }
// n need not be unit length, since its squared length is divided out; a near-zero n leaves v
// unchanged.
vec3 project_on_plane(vec3 v, vec3 n) {
  float l2 = glm::dot(n, n);
  return l2 < 1e-12f ? v : v - n * (glm::dot(v, n) / l2);
}
vec3 rotate(quat q, vec3 v) { return q * v; }
bool approximately(float a, float b, float eps) { return std::abs(a - b) <= eps; }
bool approximately(vec3 a, vec3 b, float eps) { return glm::length(a - b) <= eps; }

// Scaling the columns of the rotation applies scale first, then rotation, then translation. With
// scale 2, 90 degrees about up and t = (5, 0, 0), the point (1, 0, 0) lands on (5, 0, -2).
mat4 trs(vec3 t, quat r, vec3 s) {
  glm::mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = vec4(t, 1);
  return m;
}
// w = 1 picks up the translation column; transform_vector() passes 0 to leave it out.
vec3 transform_point(const mat4& m, vec3 p) { return vec3(m * vec4(p, 1)); }
vec3 transform_vector(const mat4& m, vec3 v) { return vec3(m * vec4(v, 0)); }

}  // namespace engine
