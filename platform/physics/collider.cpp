/*
 * Connects a collider to its scene's 3D physics world and works out its world-space box. Enabling
 * adds it to the world; disabling or destroying takes it out. A null entry_ means the destructor
 * and shape_changed() leave the world alone. bounds() reads the shape and transform afresh on each
 * call, so it needs no registration.
 */
#include "platform/physics/collider.hpp"

#include <algorithm>

#include "platform/physics/bullet_world.hpp"
#include "platform/physics/mesh_data.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/scene.hpp"

namespace engine {
namespace {

// Half-size of a box of half-size h turned by r.
vec3 turned_extents(quat r, vec3 h) {
  // Each matrix column is a turned box axis, so the summed absolute columns times h give the reach
  // along each world axis. A half-size of (1, 2, 3) turned 90 degrees about z gives (2, 1, 3).
  const glm::mat3 m = glm::mat3_cast(r);
  vec3 e{0};
  for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * h[col];
  return e;
}

engine::bounds mesh_bounds(const mesh_data* m, const transform& t) {
  if (!m || m->vertices.empty()) return {t.position(), vec3{0}};
  vec3 lo = m->vertices.front(), hi = lo;
  for (vec3 v : m->vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  const mat4& w = t.local_to_world();
  engine::bounds b{transform_point(w, lo), vec3{0}};
  // Bits 0, 1 and 2 of i pick hi or lo for x, y and z: i = 5 is (hi.x, lo.y, hi.z). The result
  // encloses the transformed local box, so it can be larger than the tightest box around the
  // vertices.
  for (int i = 0; i < 8; ++i)
    b.encapsulate(transform_point(w, {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return b;
}

}  // namespace

collider::collider(const collider& o) : component(o), is_trigger_(o.is_trigger_), center_(o.center_) {}

collider::~collider() {
  if (!entry_) return;
  if (auto* w = scene_ref().system<physics_world>()) w->remove(*this, false);
}

void collider::set_is_trigger(bool t) {
  is_trigger_ = t;
  shape_changed();
}

void collider::set_center(vec3 c) {
  center_ = c;
  shape_changed();
}

int collider::layer() const { return object().layer(); }

rigid_body* collider::attached_rigidbody() const {
  for (const transform* t = &get_transform(); t; t = t->parent())
    for (const auto& c : t->object().components())
      if (auto* rb = dynamic_cast<rigid_body*>(c.get()); rb && rb->enabled() && !rb->destroy_pending())
        return rb;
  return nullptr;
}

engine::bounds collider::bounds() const {
  const collider_shape s = shape();
  const transform& t = get_transform();
  if (s.kind == shape_kind::mesh) return mesh_bounds(s.mesh, t);
  const vec3 scale = glm::abs(t.lossy_scale());
  const quat r = t.rotation();
  const vec3 c = t.transform_point(center_);
  switch (s.kind) {
    case shape_kind::box:
      return {c, turned_extents(r, glm::abs(s.size) * scale * 0.5f)};
    case shape_kind::sphere:
      return {c, vec3{std::abs(s.radius) * std::max({scale.x, scale.y, scale.z})}};
    case shape_kind::capsule: {
      const int axis = s.direction >= 0 && s.direction <= 2 ? s.direction : 1;
      // The two axes across the capsule: for axis 1 they are 2 and 0. The larger scale wins, so
      // the section stays round.
      const float radius =
          std::abs(s.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      // Half the straight part between the cap centres: height 2 and radius 0.5 at scale 1 give 1
      // - 0.5 = 0.5. The clamp to 0 leaves a sphere when the height is too small.
      const float half = std::max(std::abs(s.height) * scale[axis] * 0.5f - radius, 0.0f);
      vec3 along{0};
      along[axis] = half;
      return {c, glm::abs(r * along) + vec3{radius}};
    }
    case shape_kind::mesh:
      break;
  }
  return {c, vec3{0}};
}

// Every kind of collider visits this first: a visitor that writes fields (a script, a reload)
// goes around the setters, so the world compares the shape again at its next look.
void collider::fields(field_visitor& v) {
  field(v, "isTrigger", is_trigger_);
  shape_changed();
}

void collider::center_field(field_visitor& v) { field(v, "center", center_); }

void collider::on_enabled() { physics_world::of(scene_ref()).add(*this); }

void collider::on_disabled() {
  // A scene being torn down tells nobody about the contacts it drops.
  if (auto* w = scene_ref().system<physics_world>()) w->remove(*this, !scene_ref().tearing_down());
}

void collider::shape_changed() {
  if (entry_) physics_world::of(scene_ref()).backend().mark_dirty(*this);
}

}  // namespace engine
