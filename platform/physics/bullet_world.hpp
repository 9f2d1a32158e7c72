#pragma once
// The Bullet backend behind physics_world: one Bullet world, the records that tie colliders
// and bodies to Bullet objects, and the passes that keep them in step with the scene. Bullet
// types appear here only as forward declarations; only the backend's .cpp files include Bullet.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btQuaternion;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btVector3;

namespace engine {

class scene;

namespace detail {

struct body_entry;
struct mesh_tree;  // a triangle mesh's Bullet data, shared across rebuilds of its shape

// What userIndex of a Bullet object says its userPointer is.
enum class owner_kind : int { none = 0, collider = 1, body = 2 };

struct collider_entry {
  collider_entry();
  ~collider_entry();
  collider_entry(const collider_entry&) = delete;
  collider_entry& operator=(const collider_entry&) = delete;

  collider* owner = nullptr;
  transform* xf = nullptr;
  transform* parent = nullptr;  // as built: a reparent rebuilds the entry
  body_entry* home = nullptr;   // the body carrying it, null when static
  bool built = false;
  bool dirty = false;  // a setter changed something
  // As built.
  bool trigger = false;
  collider_shape applied;
  vec3 center{0};
  vec3 scale{1};
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<mesh_tree> tree;
  // A trigger or a static solid has its own object; a body's solid member has none.
  std::unique_ptr<btCollisionObject> object;
  std::uint64_t stamp = 0;
  // A member's pose in its body's frame, as built into the body's shape.
  vec3 rel_position{0};
  quat rel_rotation{1, 0, 0, 0};
};

struct body_entry {
  body_entry();
  ~body_entry();
  body_entry(const body_entry&) = delete;
  body_entry& operator=(const body_entry&) = delete;

  bullet_world* world = nullptr;
  rigid_body* owner = nullptr;
  transform* xf = nullptr;
  bool built = false;
  bool dirty = false;
  bool shape_dirty = true;
  bool in_world = false;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> shape;  // the compound or empty shape it owns
  std::vector<collider_entry*> members;     // solid colliders it carries, in id order
  std::vector<collider_entry*> triggers;    // triggers it carries, in id order
  bool remote_members = false;  // some member sits on another object
  // Body origin relative to the transform, in world units: the centre of a lone collider.
  vec3 offset{0};
  // Settings as applied.
  float mass = 1, drag = 0, angular_drag = 0, dt = 0;
  bool kinematic = false, gravity = true, freeze = false;
  std::uint64_t stamp = 0;
  vec3 pre_step_velocity{0};
};

// A touching pair found after a step, with its contact points (normals toward side a).
struct touch {
  std::uint64_t key;
  collider_entry* a;
  collider_entry* b;
  std::uint32_t first;
  std::uint32_t count;
  std::uint32_t seq;
  bool trigger;
};
// A hit gathered along a ray before the hits are sorted.
struct ray_hit_record {
  collider_entry* entry;
  float fraction;
  vec3 normal;
};
struct contact_buffer {
  std::vector<touch> touches;
  std::vector<contact_point> points;
};

btVector3 to_bt(vec3 v);
vec3 from_bt(const btVector3& v);
btQuaternion to_bt(quat q);
quat from_bt(const btQuaternion& q);
btTransform to_bt(vec3 position, quat rotation);

// Builds the Bullet shape of a collider at a world scale; reuses the mesh tree when the mesh is
// the same. Logs a warning naming the collider for sizes it had to correct.
void build_shape(collider_entry& e, vec3 scale);

}  // namespace detail

class bullet_world {
 public:
  explicit bullet_world(scene& s);
  ~bullet_world();
  bullet_world(const bullet_world&) = delete;
  bullet_world& operator=(const bullet_world&) = delete;

  void add(collider& c);
  void remove(collider& c);
  void add(rigid_body& b);
  void remove(rigid_body& b);
  void mark_dirty(collider& c);
  void mark_dirty(rigid_body& b);

  [[nodiscard]] vec3 gravity() const { return gravity_; }
  void set_gravity(vec3 g);

  // Builds what was registered and applies what setters changed.
  void prepare();
  // Before a query: prepare, push transforms moved by code, refresh the bounds tree.
  void sync_for_query();
  // Before a step: like a query, and also compares what setters cannot flag: a mesh collider's
  // mesh, and every body's drag when the step's length changed.
  void sync_for_step(float dt);
  void step(float dt);
  // The Bullet world itself, for benchmarks that step it without this layer.
  [[nodiscard]] btDiscreteDynamicsWorld& native() { return *world_; }
  // The touching pairs after the step, sorted by key; valid until the next gather.
  const detail::contact_buffer& gather();
  [[nodiscard]] const detail::contact_buffer& contacts() const { return contacts_; }

  bool raycast(vec3 origin, vec3 direction, float max_distance, layer_mask mask, bool triggers,
               raycast_hit& hit);
  void raycast_all(vec3 origin, vec3 direction, float max_distance, layer_mask mask,
                   bool triggers, std::vector<raycast_hit>& out);
  void overlap_sphere(vec3 centre, float radius, layer_mask mask, bool triggers,
                      std::vector<collider*>& out);
  // Rays from one origin to each end: distances[i] is how far ray i goes before it meets a
  // collider, or its whole length. The same hits as one raycast per ray, with one sync and one
  // broadphase search for the lot.
  void raycast_fan(vec3 origin, std::span<const vec3> ends, layer_mask mask, bool triggers,
                   std::span<float> distances);

  // Rigid body operations; the body has an entry.
  [[nodiscard]] vec3 velocity(const rigid_body& b);
  void set_velocity(rigid_body& b, vec3 v);
  [[nodiscard]] vec3 angular_velocity(const rigid_body& b);
  void set_angular_velocity(rigid_body& b, vec3 degrees_per_second);
  void add_force(rigid_body& b, vec3 f, force_mode mode);
  [[nodiscard]] engine::bounds body_bounds(const rigid_body& b);
  [[nodiscard]] bool is_sleeping(const rigid_body& b);
  void wake_up(rigid_body& b);
  void sleep(rigid_body& b);

  // Pre-step velocity of the body carrying a collider, zero for a static one.
  [[nodiscard]] static vec3 carried_velocity(const collider& c);
  [[nodiscard]] static rigid_body* carrier(const collider& c);

 private:
  void guard() const;
  detail::body_entry* find_home(const collider& c) const;
  void build_body(detail::body_entry& b);
  void build_collider(detail::collider_entry& e);
  void build_standalone(detail::collider_entry& e);
  void unbuild_collider(detail::collider_entry& e);
  void rebuild_body_shape(detail::body_entry& b);
  void finish_bodies();
  [[nodiscard]] bool moved_in_body(const detail::collider_entry& m, const detail::body_entry& b) const;
  void add_body_to_world(detail::body_entry& b);
  // `wake` false: nothing resting on the body loses its support (it stops where it is).
  void remove_body_from_world(detail::body_entry& b, bool wake = true);
  void wake_touching(const btCollisionObject& o);
  void apply_settings(detail::body_entry& b);
  void rehome_subtree(detail::body_entry& b);
  void release_members(detail::body_entry& b);
  void reconcile(detail::collider_entry& e);
  void push_moved();
  void push_body(detail::body_entry& b);
  void push_standalone(detail::collider_entry& e);
  void write_back();
  void write_pose(detail::body_entry& b);
  [[nodiscard]] bool anything_moved();
  void settle_probe();

  scene& scene_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  // In id order (registration order), which is scene order for what a scene loads.
  std::vector<std::unique_ptr<detail::collider_entry>> colliders_;
  std::vector<std::unique_ptr<detail::body_entry>> bodies_;
  std::vector<detail::collider_entry*> rebuild_scratch_;
  // Shapes replaced while a body may still point at them, freed once it no longer does.
  std::vector<std::unique_ptr<btCollisionShape>> retired_shapes_;
  detail::contact_buffer contacts_;
  // Kept between queries so that a query allocates nothing of its own once warm.
  std::vector<detail::ray_hit_record> ray_hits_;
  std::vector<detail::collider_entry*> overlap_found_;
  std::vector<btCollisionObject*> fan_candidates_;
  std::uint32_t next_collider_id_ = 1;
  vec3 gravity_{0, -9.81f, 0};
  float last_dt_ = 0.02f;
  bool pending_ = false;  // something registered or flagged since the last prepare
  bool stepping_ = false;
  bool bounds_stale_ = false;
  // Transforms share one change counter: moving this probe tells whether anything else moved
  // since the last look (checked at start; without it every query scans every transform).
  std::unique_ptr<game_object> probe_;
  bool probe_works_ = false;
  std::uint64_t probe_stamp_ = 0;
};

}  // namespace engine
