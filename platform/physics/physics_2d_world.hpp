#pragma once
// The 2D colliders of one scene: the point query and the 2D trigger contacts, as plain
// overlap tests of their rectangles (no simulation, no Bullet).
//
// Each physics step, the pairs of overlapping 2D colliders (edges touching count) in which at
// least one side is a trigger or has a Rigidbody2D are compared with the previous step's, and
// the on_trigger_enter_2d / stay / exit callbacks go to every live component of both objects
// whose type handles them, ordered by the colliders' ids. A collider that is disabled, deactivated or destroyed exits
// its pairs at once.

#include <memory>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/render/bounds.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/scene_system.hpp"

namespace engine {

class scene;
class collider_2d;

class physics_2d_world : public scene_system {
 public:
  static constexpr system_slot slot = system_slot::physics_2d;
  explicit physics_2d_world(scene& s);
  ~physics_2d_world() override;
  physics_2d_world(const physics_2d_world&) = delete;
  physics_2d_world& operator=(const physics_2d_world&) = delete;

  static physics_2d_world& of(scene& s);

  void physics_step(scene& s, float dt) override;

  // The topmost collider under the point (the last in scene order: later siblings are drawn
  // on top), or null.
  [[nodiscard]] collider_2d* overlap_point(vec2 point, layer_mask mask = {}) const;
  // Every collider under the point, in scene order.
  [[nodiscard]] std::vector<collider_2d*> overlap_point_all(vec2 point, layer_mask mask = {}) const;

  void add(collider_2d& c);
  void remove(collider_2d& c, bool deliver = true);

 private:
  struct box {
    collider_2d* collider;
    const component* body;  // the Rigidbody2D carrying it, or null
    engine::bounds area;
  };
  void deliver_queue();
  void deliver(collider_2d& receiver, collider_2d& other, contact_phase phase);

  scene& scene_;
  std::vector<collider_2d*> colliders_;  // id order
  std::uint32_t next_id_ = 1;
  contact_tracker tracker_;
  std::vector<box> boxes_;
  std::vector<contact_pair> now_;
  std::vector<contact_event> events_;
  bool delivering_ = false;
};

// The topmost 2D collider under a point of the scene (a zero-length 2D ray), or null.
[[nodiscard]] collider_2d* overlap_point_2d(scene& s, vec2 point, layer_mask mask = {});

}  // namespace engine
