#pragma once
// Base of the 3D colliders: a shape placed at the object's transform, whose lossy scale
// applies. A collider takes part in physics while it is enabled and its object is active in
// the hierarchy. The nearest rigid body on its object or an ancestor carries it; without one
// it is static. A trigger reports overlaps instead of colliding.

#include <cstdint>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/render/bounds.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class rigid_body;
struct mesh_data;
class bullet_world;
namespace detail {
struct collider_entry;
}

enum class shape_kind : std::uint8_t { box, sphere, capsule, mesh };

// What a collider asks the physics backend to build, before the transform's scale.
struct collider_shape {
  shape_kind kind = shape_kind::box;
  vec3 size{1};          // box: full size
  float radius = 0.5f;   // sphere, capsule
  float height = 2;      // capsule: end to end, caps included
  int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
  const mesh_data* mesh = nullptr;
  std::uint64_t mesh_revision = 0;
  bool convex = false;   // mesh: use the convex hull of the vertices
  friend bool operator==(const collider_shape&, const collider_shape&) = default;
};

class collider : public component {
 public:
  collider() = default;
  // A copy (a template instance) takes the settings, never the physics state.
  collider(const collider& o);
  collider& operator=(const collider&) = delete;
  ~collider() override;

  [[nodiscard]] bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool t);
  // Offset of the shape in the object's local space (scaled with it).
  [[nodiscard]] vec3 center() const { return center_; }
  void set_center(vec3 c);
  [[nodiscard]] int layer() const;
  // The rigid body that carries this collider: the nearest enabled one on the object or an
  // ancestor; null for a static collider.
  [[nodiscard]] rigid_body* attached_rigidbody() const;
  // The world-space box around the shape.
  [[nodiscard]] engine::bounds bounds() const;
  // Stable within the scene's physics world from the first time the collider is enabled;
  // 0 before. Contact events are ordered by it.
  [[nodiscard]] std::uint32_t id() const { return id_; }

  [[nodiscard]] virtual collider_shape shape() const = 0;

  void fields(field_visitor& v) override;
  void on_enabled() override;
  void on_disabled() override;

 protected:
  // Setters call this so the next step or query sees the change.
  void shape_changed();
  // Lists "center", for the shapes that have one.
  void center_field(field_visitor& v);

 private:
  friend class bullet_world;
  bool is_trigger_ = false;
  vec3 center_{0};
  detail::collider_entry* entry_ = nullptr;
  std::uint32_t id_ = 0;
};

}  // namespace engine
