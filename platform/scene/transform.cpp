/*
 * Keeps a tree of local poses and works out world poses on demand. A setter writes the local
 * value, then marks the transform and its descendants stale under a new stamp from one
 * process-wide counter; a getter climbs the parents, rebuilds the stale part it needs and caches
 * it. World-space setters convert into the parent's space first, so what is stored stays local.
 * The stamps also let readers tell whether a pose moved since they last looked.
 */
#include "platform/scene/transform.hpp"

#include <algorithm>
#include <string>

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {
namespace {
std::uint64_t next_stamp = 1;
// The newest stamp a reader may have seen: stamps above it have been seen by no one.
std::uint64_t stamps_seen = 0;
}  // namespace

// Later moves take stamps above this value, so children stamped up to now are marked again by the
// next move.
void transform::note_stamps_seen() { stamps_seen = next_stamp; }

void transform::mark_moved() {
  if (watched_) note_watched_change();
  mark_subtree(++next_stamp);
}

void transform::mark_subtree(std::uint64_t stamp) {
  stale_ = stale_all;
  stamp_ = stamp;
  // For example, a reader looks when the count is 7 and a move stamps a child 8; a second move, at
  // 9, skips that child while it is fully stale, as 8 is already newer than anything read.
  for (transform* c : children_) {
    // A child's pose is worked out from its parent's, so a child whose every part is still to
    // be worked out has descendants in the same state, marked by the same move; when no one
    // has read its stamp since, that marking stands for this one too.
    if (c->stale_ == stale_all && c->stamp_ > stamps_seen) continue;
    c->mark_subtree(stamp);
  }
}

std::uint64_t transform::move_version() {
  note_stamps_seen();
  return next_stamp;
}

void transform::note_watched_change() const { owner_->scene_ref().note_layout_input(); }

void transform::set_local_position(vec3 p) {
  local_pos_ = p;
  mark_moved();
}
void transform::set_local_rotation(quat r) {
  local_rot_ = glm::normalize(r);
  mark_moved();
}
void transform::set_local_scale(vec3 s) {
  local_scale_ = s;
  mark_moved();
}

const mat4& transform::local_to_world() const {
  if (stale_ & stale_matrix) {
    mat4 local = trs(local_pos_, local_rot_, local_scale_);
    world_ = parent_ ? parent_->local_to_world() * local : local;
    stale_ &= std::uint8_t(~stale_matrix);
  }
  return world_;
}

mat4 transform::world_to_local() const { return glm::inverse(local_to_world()); }

vec3 transform::position() const {
  return parent_ ? vec3(local_to_world()[3]) : local_pos_;
}

quat transform::rotation() const {
  if (!parent_) return local_rot_;
  if (stale_ & stale_rotation) {
    world_rot_ = glm::normalize(parent_->rotation() * local_rot_);
    stale_ &= std::uint8_t(~stale_rotation);
  }
  return world_rot_;
}

vec3 transform::lossy_scale() const {
  if (!parent_) return local_scale_;
  if (stale_ & stale_scale) {
    // Multiplied axis by axis, so the shear of a turned child under an unevenly scaled parent is
    // not represented.
    world_scale_ = parent_->lossy_scale() * local_scale_;
    stale_ &= std::uint8_t(~stale_scale);
  }
  return world_scale_;
}

void transform::set_position(vec3 p) {
  local_pos_ = parent_ ? engine::transform_point(parent_->world_to_local(), p) : p;
  mark_moved();
}

void transform::set_rotation(quat r) {
  local_rot_ = glm::normalize(parent_ ? inverse(parent_->rotation()) * r : r);
  mark_moved();
}

void transform::set_position_and_rotation(vec3 p, quat r) {
  set_position(p);
  set_rotation(r);
}

void transform::translate(vec3 d, space relative_to) {
  set_position(position() + (relative_to == space::self ? rotation() * d : d));
}

void transform::rotate(vec3 e, space relative_to) {
  const quat q = euler(e);
  if (relative_to == space::self) {
    // Multiplying on the right turns about the object's own axes; on the left, below, about the
    // world's.
    set_local_rotation(local_rot_ * q);
  } else {
    set_rotation(q * rotation());
  }
}

void transform::rotate_around(vec3 point, vec3 ax, float degrees) {
  const quat q = angle_axis(degrees, ax);
  // Half a turn about y around the origin takes (1,0,0) to (-1,0,0); the next line turns the
  // object by the same amount.
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void transform::look_at(vec3 target, vec3 world_up) {
  vec3 dir = target - position();
  // A target at this very position gives no direction to face, so the rotation is kept.
  if (glm::length(dir) < 1e-9f) return;
  set_rotation(look_rotation(dir, world_up));
}

vec3 transform::transform_point(vec3 p) const { return engine::transform_point(local_to_world(), p); }
vec3 transform::inverse_transform_point(vec3 p) const {
  return engine::transform_point(world_to_local(), p);
}

void transform::set_parent(transform* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  // A parent from this transform's own subtree would close a loop, and the walks up the parents
  // would never end.
  if (new_parent && (new_parent == this || new_parent->is_child_of(*this))) return;
  // Read before the reparent, since afterwards these getters would go through the new parent.
  const vec3 wp = position();
  const quat wr = rotation();
  const vec3 ws = lossy_scale();
  owner_->scene_ref().reparent(*owner_, new_parent ? &new_parent->object() : nullptr);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    const vec3 ps = parent_ ? parent_->lossy_scale() : vec3{1};
    // World scale 2 under a parent scaled 4 gives local 0.5; an axis where the parent's scale is 0
    // takes the world value undivided.
    local_scale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                    ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  mark_moved();
}

transform& transform::root() {
  transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

int transform::sibling_index() const {
  const auto& list = parent_ ? parent_->children_ : owner_->scene_ref().root_transforms();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void transform::set_sibling_index(int index) { owner_->scene_ref().move_sibling(*this, index); }

bool transform::is_child_of(const transform& other) const {
  // Starts at this transform itself, so it counts as its own child here.
  for (const transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

transform* transform::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (transform* c : children_) {
    if (c->object().name() == head) {
      if (slash == std::string_view::npos) return c;
      // A failed rest of the path goes on to the next child of the same name.
      if (transform* t = c->find(path.substr(slash + 1))) return t;
    }
  }
  if (slash != std::string_view::npos) return nullptr;
  for (transform* c : children_)  // a plain name also matches deeper descendants
    if (transform* t = c->find(path)) return t;
  return nullptr;
}

}  // namespace engine
