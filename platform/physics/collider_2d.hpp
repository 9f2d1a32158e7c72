#pragma once
// Base of the 2D colliders: a shape in the transform's x/y plane (world x, y and the lossy
// scale's x, y; rotation is not taken into account), for UI and flat objects. UI objects keep
// their transforms in canvas pixels, so a UI element's collider is in pixels too.
// Contacts are plain overlap tests, without a simulation.

#include <cstdint>

#include "platform/math/math.hpp"
#include "platform/render/bounds.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class rigid_body_2d;
class physics_2d_world;

class collider_2d : public component {
 public:
  collider_2d() = default;
  // A copy (a template instance) takes the settings, never the registration.
  collider_2d(const collider_2d& o);
  collider_2d& operator=(const collider_2d&) = delete;
  ~collider_2d() override;

  [[nodiscard]] bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool t) { is_trigger_ = t; }
  // Offset of the shape from the transform's position, in local units (scaled).
  [[nodiscard]] vec2 offset() const { return offset_; }
  void set_offset(vec2 o) { offset_ = o; }
  [[nodiscard]] int layer() const;
  // The nearest enabled 2D body on the object or an ancestor, or null.
  [[nodiscard]] rigid_body_2d* attached_rigidbody() const;
  // World box; its z extent is 0, at the transform's z.
  [[nodiscard]] virtual engine::bounds bounds() const = 0;
  // Edges included.
  [[nodiscard]] bool overlap_point(vec2 p) const;
  // Stable within the scene from the first time the collider is enabled; 0 before.
  [[nodiscard]] std::uint32_t id() const { return id_; }

  void fields(field_visitor& v) override;
  void on_enabled() override;
  void on_disabled() override;

 private:
  friend class physics_2d_world;
  bool is_trigger_ = false;
  vec2 offset_{0};
  bool registered_ = false;
  std::uint32_t id_ = 0;
  // The body last found and the scene's look-up version then: it stands while nothing is
  // added, removed, moved in the hierarchy, enabled or disabled, and it is still eligible.
  mutable rigid_body_2d* found_body_ = nullptr;
  mutable std::uint64_t found_version_ = ~std::uint64_t{0};
};

}  // namespace engine
