#pragma once
// The 3D physics of one scene: a Bullet world made new for every scene, stepped at the fixed
// step, and the ray and sphere queries. Components find it themselves (physics_world::of).
//
// A step: settings changed on colliders and bodies and transforms moved by code go to the
// simulation; it advances one fixed step; dynamic bodies write their poses back; then the
// touching pairs are compared with the previous step's and the trigger and collision events
// are delivered, ordered by the colliders' ids, to every live component whose type handles
// them on both objects (and on the object of the body that carries a child collider). Nothing changes the simulation
// while it steps: the events are gathered first and delivered after.
//
// Contacts count for a pair when at least one side has a rigid body. Triggers see dynamic and
// kinematic bodies, and a trigger carried by a body also sees static colliders and triggers;
// solid contacts need a dynamic body on one side. A collider that leaves the simulation
// (disabled, deactivated, destroyed) exits its pairs at once.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene_system.hpp"

namespace engine {

class scene;
class collider;
class rigid_body;
class bullet_world;

inline constexpr float infinite_distance = std::numeric_limits<float>::infinity();

class physics_world : public scene_system {
 public:
  static constexpr system_slot slot = system_slot::physics_3d;
  explicit physics_world(scene& s);
  ~physics_world() override;
  physics_world(const physics_world&) = delete;
  physics_world& operator=(const physics_world&) = delete;

  // The scene's world, made on first use.
  static physics_world& of(scene& s);

  [[nodiscard]] vec3 gravity() const;
  void set_gravity(vec3 g);
  // Whether queries that leave it to the world see triggers; true by default.
  [[nodiscard]] bool queries_hit_triggers() const { return queries_hit_triggers_; }
  void set_queries_hit_triggers(bool hit) { queries_hit_triggers_ = hit; }

  // Brings Bullet up to date with the scene at the end of every frame, as a query would, so
  // what Bullet steps never depends on whether anything queried between frames (an onlooker's
  // rays, a test's probes): a push or a shape rebuild changes Bullet's own state, and a replay
  // without the onlooker must step the very same world.
  void frame_end(scene& s) override;
  void physics_step(scene& s, float dt) override;

  // The closest collider along the ray within max_distance whose object's layer is in the
  // mask. A ray that starts inside a shape does not hit it; mesh triangles are one-sided.
  [[nodiscard]] bool raycast(vec3 origin, vec3 direction, raycast_hit& hit,
                             float max_distance = infinite_distance,
                             layer_mask mask = layers::default_raycast_mask(),
                             query_triggers triggers = query_triggers::world_setting);
  // Every collider along the ray, nearest first.
  [[nodiscard]] std::vector<raycast_hit> raycast_all(
      vec3 origin, vec3 direction, float max_distance = infinite_distance,
      layer_mask mask = layers::default_raycast_mask(),
      query_triggers triggers = query_triggers::world_setting);
  // The colliders touching the sphere, in id order.
  [[nodiscard]] std::vector<collider*> overlap_sphere(
      vec3 centre, float radius, layer_mask mask = {},
      query_triggers triggers = query_triggers::world_setting);

  // Rays from one origin to each end (world points): distances[i] is how far ray i goes before
  // it meets a collider, or its whole length. The same as a raycast along each, for one push
  // check and one broadphase search for the lot (a view cone's rim).
  void raycast_fan(vec3 origin, std::span<const vec3> ends, std::span<float> distances,
                   layer_mask mask = layers::default_raycast_mask(),
                   query_triggers triggers = query_triggers::world_setting);

  // For colliders and bodies, as they enter and leave the simulation.
  void add(collider& c);
  // Its pairs exit, delivered at once (or after the events being delivered); without
  // `deliver` they are only forgotten (for a collider that goes away unannounced).
  void remove(collider& c, bool deliver = true);
  void add(rigid_body& b);
  void remove(rigid_body& b);
  [[nodiscard]] bullet_world& backend() { return *backend_; }

 private:
  void deliver_queue();
  void deliver(const contact_event& e);
  void deliver_trigger(collider& receiver, collider& other, contact_phase phase);
  void deliver_collision(collider& receiver, collider& other, const contact_event& e, bool flip);
  template <class F>
  void for_each_receiver(collider& receiver, unsigned kind, F&& f);
  [[nodiscard]] static bool has_receiver(collider& receiver, unsigned kind);
  [[nodiscard]] bool sees_triggers(query_triggers t) const;

  scene& scene_;
  std::unique_ptr<bullet_world> backend_;
  contact_tracker tracker_;
  std::vector<contact_pair> now_;
  std::vector<contact_event> events_;
  collision scratch_;
  bool delivering_ = false;
  bool queries_hit_triggers_ = true;
};

// The same queries on a scene's world, for game code.
[[nodiscard]] bool raycast(scene& s, vec3 origin, vec3 direction, raycast_hit& hit,
                           float max_distance = infinite_distance,
                           layer_mask mask = layers::default_raycast_mask(),
                           query_triggers triggers = query_triggers::world_setting);
[[nodiscard]] bool raycast(scene& s, vec3 origin, vec3 direction,
                           float max_distance = infinite_distance,
                           layer_mask mask = layers::default_raycast_mask(),
                           query_triggers triggers = query_triggers::world_setting);
[[nodiscard]] std::vector<raycast_hit> raycast_all(
    scene& s, vec3 origin, vec3 direction, float max_distance = infinite_distance,
    layer_mask mask = layers::default_raycast_mask(),
    query_triggers triggers = query_triggers::world_setting);
[[nodiscard]] std::vector<collider*> overlap_sphere(
    scene& s, vec3 centre, float radius, layer_mask mask = {},
    query_triggers triggers = query_triggers::world_setting);

}  // namespace engine
