#include "platform/physics/collider_2d.hpp"

#include "platform/physics/physics_2d_world.hpp"
#include "platform/physics/rigid_body_2d.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

collider_2d::collider_2d(const collider_2d& o)
    : component(o), is_trigger_(o.is_trigger_), offset_(o.offset_) {}

collider_2d::~collider_2d() {
  if (!registered_) return;
  if (auto* w = scene_ref().system<physics_2d_world>()) w->remove(*this, false);
}

int collider_2d::layer() const { return object().layer(); }

rigid_body_2d* collider_2d::attached_rigidbody() const {
  // A body marked for destruction stays in place until the frame's end without moving the
  // version, so a remembered body is checked again; one that was missing can only appear by
  // an addition or an enable, which move it.
  const std::uint64_t version = scene_ref().lookup_version();
  if (found_version_ == version && (!found_body_ || (found_body_->enabled() && !found_body_->destroy_pending())))
    return found_body_;
  found_version_ = version;
  found_body_ = nullptr;
  for (const transform* t = &get_transform(); t && !found_body_; t = t->parent())
    for (const auto& c : t->object().components())
      if (auto* rb = dynamic_cast<rigid_body_2d*>(c.get()); rb && rb->enabled() && !rb->destroy_pending()) {
        found_body_ = rb;
        break;
      }
  return found_body_;
}

bool collider_2d::overlap_point(vec2 p) const {
  const engine::bounds b = bounds();
  const vec3 lo = b.min(), hi = b.max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

void collider_2d::fields(field_visitor& v) {
  field(v, "isTrigger", is_trigger_);
  field(v, "offset", offset_);
}

void collider_2d::on_enabled() { physics_2d_world::of(scene_ref()).add(*this); }

void collider_2d::on_disabled() {
  if (auto* w = scene_ref().system<physics_2d_world>())
    w->remove(*this, !scene_ref().tearing_down());
}

}  // namespace engine
