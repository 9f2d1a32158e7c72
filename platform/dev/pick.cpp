/*
 * Turns a screen point into the object under it. pick_object() casts the main camera's ray at the
 * colliders first, then lets the boxes of enabled renderers without a collider compete, keeping
 * whichever hit is nearer. ray_enters() supplies the distance to each box by narrowing one
 * interval along the ray, axis by axis.
 */
#include "platform/dev/pick.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/bounds.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

std::optional<float> ray_enters(const ray& r, const bounds& box) {
  float near = 0;
  float far = std::numeric_limits<float>::infinity();
  const vec3 lo = box.min(), hi = box.max();
  for (int axis = 0; axis < 3; ++axis) {
    const float o = r.origin[axis], d = r.direction[axis];
    // Nearly parallel to this pair of faces: dividing by d would give nothing usable, so the
    // origin has to lie between them.
    if (std::abs(d) < 1e-12f) {
      if (o < lo[axis] || o > hi[axis]) return std::nullopt;
      continue;
    }
    float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    // Starting near at 0 drops boxes behind: along one axis, a box at 5 to 7 gives 5, while one at
    // -7 to -5 leaves near 0 above far -5 and misses.
    near = std::max(near, t0);
    far = std::min(far, t1);
    if (near > far) return std::nullopt;
  }
  return near;
}

namespace {

bool has_collider(const game_object& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<const collider*>(c.get())) return true;
  return false;
}

}  // namespace

game_object* pick_object(scene& s, vec2 pixel) {
  camera* cam = camera::main(s);
  if (!cam) return nullptr;
  const ray r = cam->screen_point_to_ray(pixel);
  game_object* best = nullptr;
  float best_distance = std::numeric_limits<float>::infinity();
  raycast_hit hit;
  if (raycast(s, r.origin, r.direction, hit, cam->far, layer_mask{}, query_triggers::ignore) && hit.collider) {
    best = hit.rigidbody ? &hit.rigidbody->object() : &hit.collider->object();
    best_distance = hit.distance;
  }
  for (const Ref<renderer>& shown : s.find_components<renderer>()) {
    if (!shown->enabled() || has_collider(shown->object())) continue;
    // A skinned body's box is its bind pose, not where its bones have it; its character's
    // colliders stand for it.
    if (const auto m = shown->drawn_mesh(); m && m->skinned()) continue;
    const auto at = ray_enters(r, shown->world_bounds());
    // On equal distances the earlier find stays.
    if (at && *at < best_distance && *at <= cam->far) {
      best_distance = *at;
      best = &shown->object();
    }
  }
  return best;
}

}  // namespace engine
