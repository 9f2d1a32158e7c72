#pragma once
// A transform: local pose relative to the parent, ordered children, and the world pose
// derived from them (cached until the transform or an ancestor moves).

#include <cstdint>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/handle.hpp"

namespace engine {

class game_object;

enum class space : std::uint8_t { self, world };

class transform : public handle_target {
 public:
  explicit transform(game_object& owner) : owner_(&owner) {}
  transform(const transform&) = delete;
  transform& operator=(const transform&) = delete;

  [[nodiscard]] game_object& object() const { return *owner_; }

  [[nodiscard]] vec3 local_position() const { return local_pos_; }
  [[nodiscard]] quat local_rotation() const { return local_rot_; }
  [[nodiscard]] vec3 local_scale() const { return local_scale_; }
  [[nodiscard]] vec3 local_euler_angles() const { return to_euler(local_rot_); }
  void set_local_position(vec3 p);
  void set_local_rotation(quat r);
  void set_local_euler_angles(vec3 e) { set_local_rotation(euler(e)); }
  void set_local_scale(vec3 s);

  [[nodiscard]] vec3 position() const;
  [[nodiscard]] quat rotation() const;
  [[nodiscard]] vec3 euler_angles() const { return to_euler(rotation()); }
  [[nodiscard]] vec3 lossy_scale() const;
  void set_position(vec3 p);
  void set_rotation(quat r);
  void set_euler_angles(vec3 e) { set_rotation(euler(e)); }
  void set_position_and_rotation(vec3 p, quat r);

  [[nodiscard]] vec3 forward() const { return rotation() * axis::forward; }
  [[nodiscard]] vec3 right() const { return rotation() * axis::right; }
  [[nodiscard]] vec3 up() const { return rotation() * axis::up; }
  void set_forward(vec3 f) { set_rotation(look_rotation(f)); }

  void translate(vec3 d, space relative_to = space::self);
  void rotate(vec3 euler_degrees, space relative_to = space::self);
  void rotate_around(vec3 point, vec3 axis, float degrees);
  void look_at(vec3 target, vec3 world_up = axis::up);
  void look_at(const transform& target, vec3 world_up = axis::up) {
    look_at(target.position(), world_up);
  }

  [[nodiscard]] const mat4& local_to_world() const;
  [[nodiscard]] mat4 world_to_local() const;
  [[nodiscard]] vec3 transform_point(vec3 p) const;
  [[nodiscard]] vec3 inverse_transform_point(vec3 p) const;
  [[nodiscard]] vec3 transform_direction(vec3 d) const { return rotation() * d; }
  [[nodiscard]] vec3 inverse_transform_direction(vec3 d) const { return inverse(rotation()) * d; }

  [[nodiscard]] transform* parent() const { return parent_; }
  // Reparents; with keep_world the world pose stays as it was (detach keeps the world pose).
  void set_parent(transform* new_parent, bool keep_world = true);
  void detach() { set_parent(nullptr, true); }
  [[nodiscard]] const std::vector<transform*>& children() const { return children_; }
  [[nodiscard]] std::size_t child_count() const { return children_.size(); }
  [[nodiscard]] transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  [[nodiscard]] transform& root();
  [[nodiscard]] int sibling_index() const;
  void set_sibling_index(int index);
  [[nodiscard]] bool is_child_of(const transform& other) const;
  // Depth-first search of the descendants by name.
  [[nodiscard]] transform* find(std::string_view name_or_path) const;

  // Changes whenever the world pose of this transform changes; physics uses it to push poses.
  [[nodiscard]] std::uint64_t change_stamp() const {
    note_stamps_seen();
    return stamp_;
  }
  // The count of moves so far in the process: a reader keeps it and later asks moved_since,
  // which is true when the world pose changed after it was taken (code, a parent, a reparent).
  [[nodiscard]] static std::uint64_t move_version();
  [[nodiscard]] bool moved_since(std::uint64_t version) const { return stamp_ > version; }

  // A watched transform tells its scene when code changes its local pose (not when a parent
  // moves): the UI lays its elements out again only after such a change.
  void set_watched(bool w) { watched_ = w; }
  [[nodiscard]] bool watched() const { return watched_; }
  // Tells the scene as a move of a watched transform does (its rect changed otherwise).
  void note_watched_change() const;

 private:
  friend class game_object;
  friend class scene;
  void mark_moved();
  void mark_subtree(std::uint64_t stamp);
  // A subtree whose stamps no reader has seen yet and whose poses are all still to be worked
  // out needs no second marking: posing a rig marks each bone's children once, not per bone.
  static void note_stamps_seen();
  // The world pose is worked out lazily, each part on its own, and kept until it moves.
  enum stale_bits : std::uint8_t { stale_matrix = 1, stale_rotation = 2, stale_scale = 4, stale_all = 7 };

  game_object* owner_;
  transform* parent_ = nullptr;
  std::vector<transform*> children_;
  vec3 local_pos_{0};
  quat local_rot_{1, 0, 0, 0};
  vec3 local_scale_{1};
  mutable mat4 world_{1};
  mutable quat world_rot_{1, 0, 0, 0};
  mutable vec3 world_scale_{1};
  mutable std::uint8_t stale_ = stale_all;
  bool watched_ = false;
  std::uint64_t stamp_ = 1;
};

}  // namespace engine
