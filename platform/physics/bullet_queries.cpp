// Ray casts, sphere overlaps and the contact pass over Bullet's manifolds.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/physics/bullet_world.hpp"
#include "platform/physics/contact_tracker.hpp"

namespace engine {

using detail::body_entry;
using detail::collider_entry;
using detail::from_bt;
using detail::owner_kind;
using detail::to_bt;

namespace {

// The collider a Bullet object (and, for a body's compound, a child index) stands for.
collider_entry* resolve(const btCollisionObject* o, int child) {
  // The user index says which type the user pointer has, so each cast is valid only inside its own
  // case.
  switch (owner_kind(o->getUserIndex())) {
    case owner_kind::collider:
      return static_cast<collider_entry*>(o->getUserPointer());
    case owner_kind::body: {
      auto* b = static_cast<body_entry*>(o->getUserPointer());
      if (b->members.empty()) return nullptr;
      // The child index must follow the order of members: with three members, child 2 gives
      // members[2]. A lone member is returned whatever the index, since for a shape that is not a
      // compound it need not be a child number.
      if (b->members.size() > 1 && child >= 0 && std::size_t(child) < b->members.size())
        return b->members[std::size_t(child)];
      return b->members.front();
    }
    case owner_kind::none:
      break;
  }
  return nullptr;
}

// The layer and trigger rule shared by the queries. may_accept is the coarse test on a whole
// object, accepts the final one on the collider that was hit.
struct query_filter {
  layer_mask mask;
  bool triggers;
  [[nodiscard]] bool accepts(const collider_entry& e) const {
    return (triggers || !e.trigger) && mask.contains(e.owner->object().layer());
  }
  // Early out in the broadphase for objects that stand for one collider.
  [[nodiscard]] bool may_accept(const btBroadphaseProxy* proxy) const {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (owner_kind(o->getUserIndex()) == owner_kind::collider)
      return accepts(*static_cast<const collider_entry*>(o->getUserPointer()));
    // A body's members can differ in layer and trigger flag, so any body that has members passes
    // here and the member hit is tested later.
    return owner_kind(o->getUserIndex()) == owner_kind::body &&
           !static_cast<const body_entry*>(o->getUserPointer())->members.empty();
  }
};

int child_of(const btCollisionWorld::LocalRayResult& r) {
  // For a compound of convex shapes Bullet reports the child's number in m_triangleIndex; -1 means
  // there is no child to name.
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

btVector3 world_normal(const btCollisionWorld::LocalRayResult& r, bool in_world) {
  // A local normal is only rotated, never translated, because it is a direction.
  return in_world ? r.m_hitNormalLocal
                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

// Whether a point in the shape's own space lies inside it. A mesh's triangles are one-sided, so a
// ray from inside a closed mesh meets only back faces, which the ray test already drops.
bool inside_shape(const btCollisionShape& shape, const btVector3& p) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return p.length() < static_cast<const btSphereShape&>(shape).getRadius();
    case BOX_SHAPE_PROXYTYPE: {
      // Bullet keeps a box's half extents with the collision margin taken off; this call gives the
      // full ones back.
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // The comparison is strict, as for the other shapes, so a point exactly on the surface
      // counts as outside.
      return std::abs(p.x()) < half.x() && std::abs(p.y()) < half.y() && std::abs(p.z()) < half.z();
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(shape);
      btVector3 on_axis(0, 0, 0);
      const int up = c.getUpAxis();
      // The nearest point on the capsule's inner segment: with half height 1, a point at 3 along
      // the axis clamps to 1, and the distance is measured from there.
      on_axis[up] = std::clamp(p[up], -c.getHalfHeight(), c.getHalfHeight());
      return (p - on_axis).length() < c.getRadius();
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      const btConvexPolyhedron* hull = static_cast<const btConvexHullShape&>(shape).getConvexPolyhedron();
      // The faces exist only if initializePolyhedralFeatures ran when the hull was built; without
      // them no start point counts as inside.
      if (!hull || hull->m_faces.size() == 0) return false;
      for (int i = 0; i < hull->m_faces.size(); ++i) {
        const btFace& f = hull->m_faces[i];
        // Face normals point outward, so an inside point has a negative distance to every plane,
        // and one that is zero or more settles the answer.
        if (btVector3(f.m_plane[0], f.m_plane[1], f.m_plane[2]).dot(p) + f.m_plane[3] >= 0) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

// A ray that starts inside a shape does not hit it, whatever point on its surface Bullet's
// cast reports from inside.
bool starts_inside(const btCollisionWorld::LocalRayResult& r, const btVector3& from) {
  const btCollisionObject& o = *r.m_collisionObject;
  btTransform pose = o.getWorldTransform();
  const btCollisionShape* shape = o.getCollisionShape();
  if (shape->isCompound()) {
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    const int child = child_of(r);
    // Without a valid child number the start cannot be tested, so the hit stands.
    if (child < 0 || child >= compound.getNumChildShapes()) return false;
    // The child's transform leads into the compound's space and the object's pose on to the world;
    // invXform then takes the ray's start back through both.
    pose = pose * compound.getChildTransform(child);
    shape = compound.getChildShape(child);
  }
  return inside_shape(*shape, pose.invXform(from));
}

// Keeps the nearest hit that passes the filter. Bullet shortens the ray to the fraction returned,
// so later objects have to be nearer to count.
struct closest_ray final : btCollisionWorld::RayResultCallback {
  closest_ray(query_filter f, btVector3 origin) : filter(f), from(origin) {}
  query_filter filter;
  btVector3 from;
  collider_entry* best = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.may_accept(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool in_world) override {
    collider_entry* e = resolve(r.m_collisionObject, child_of(r));
    // Returning the old fraction leaves the ray as long as it was, so a filtered collider, or one
    // that the ray starts in, does not hide what lies behind it.
    if (!e || !filter.accepts(*e) || r.m_hitFraction > m_closestHitFraction || starts_inside(r, from))
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = e;
    normal = world_normal(r, in_world);
    return r.m_hitFraction;
  }
};

// Records all accepted hits in the order Bullet finds them; raycast_all sorts them afterwards.
struct every_ray final : btCollisionWorld::RayResultCallback {
  every_ray(query_filter f, btVector3 origin, std::vector<detail::ray_hit_record>& out)
      : filter(f), from(origin), hits(out) {}
  query_filter filter;
  btVector3 from;
  std::vector<detail::ray_hit_record>& hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.may_accept(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool in_world) override {
    collider_entry* e = resolve(r.m_collisionObject, child_of(r));
    if (!e || !filter.accepts(*e) || starts_inside(r, from)) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    hits.push_back({e, r.m_hitFraction, from_bt(world_normal(r, in_world))});
    return m_closestHitFraction;  // keep the whole ray
  }
};

// Collects colliders touching the probe. One collider is pushed once per contact point, so the
// list can hold duplicates, which overlap_sphere removes.
struct sphere_contacts final : btCollisionWorld::ContactResultCallback {
  sphere_contacts(query_filter f, const btCollisionObject* self, std::vector<collider_entry*>& out)
      : filter(f), probe(self), found(out) {}
  query_filter filter;
  const btCollisionObject* probe;
  std::vector<collider_entry*>& found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.may_accept(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // A positive distance is a gap, not a touch.
    if (cp.getDistance() > 0) return 0;
    // Bullet may hand over the pair in either order, so the probe is looked for and the other side
    // is resolved with its own index.
    const bool first_is_probe = w0->getCollisionObject() == probe;
    collider_entry* e = first_is_probe ? resolve(w1->getCollisionObject(), i1)
                                       : resolve(w0->getCollisionObject(), i0);
    if (e && filter.accepts(*e)) found.push_back(e);
    return 0;
  }
};

// Shared by the single, fan and all-hits rays; different flags would let them disagree about the
// same ray.
constexpr unsigned ray_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                               btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;


// How far a ray must reach to leave every object behind; keeps "infinite" rays short enough
// for float precision.
float reach_from(const btBroadphaseInterface& broadphase, vec3 origin, float max_distance) {
  // Measures to the farthest corner of the world's bounds, plus 1. With bounds from -10 to 10 on
  // each axis and an origin at x = 20, far is (30, 10, 10), so the reach is about 34.2; an
  // infinite ray is cut to that, while a max_distance of 5 stays 5.
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  const vec3 a = from_bt(lo), b = from_bt(hi);
  const vec3 far{std::max(std::abs(origin.x - a.x), std::abs(origin.x - b.x)),
                 std::max(std::abs(origin.y - a.y), std::abs(origin.y - b.y)),
                 std::max(std::abs(origin.z - a.z), std::abs(origin.z - b.z))};
  return std::min(max_distance, glm::length(far) + 1.0f);
}

raycast_hit make_hit(const collider_entry& e, vec3 origin, vec3 dir, float distance,
                            const btVector3& normal) {
  raycast_hit h;
  // The direction must be of unit length, or point and distance would not agree. A collider with
  // no home body leaves rigidbody null.
  h.collider = e.owner;
  h.transform = &e.owner->get_transform();
  h.rigidbody = e.home ? e.home->owner : nullptr;
  h.point = origin + dir * distance;
  const vec3 n = from_bt(normal);
  const float len = glm::length(n);
  // A zero normal stays zero instead of being divided by its length.
  h.normal = len > 0 ? n / len : vec3{0};
  h.distance = distance;
  return h;
}

bool ray_direction(vec3 direction, float max_distance, vec3& unit) {
  const float len = glm::length(direction);
  // The comparisons are negated so that NaN fails them too. An infinite max_distance passes,
  // because reach_from shortens it.
  if (!(len > 0) || !std::isfinite(len) || !(max_distance > 0)) return false;
  unit = direction / len;
  return true;
}

}  // namespace

bool bullet_world::raycast(vec3 origin, vec3 direction, float max_distance, layer_mask mask,
                           bool triggers, raycast_hit& hit) {
  vec3 dir;
  if (!ray_direction(direction, max_distance, dir)) return false;
  // Must come before reach_from, which reads the broadphase bounds that the sync may change.
  sync_for_query();
  const float reach = reach_from(*broadphase_, origin, max_distance);
  closest_ray cb({mask, triggers}, to_bt(origin));
  cb.m_flags = ray_flags;
  world_->rayTest(to_bt(origin), to_bt(origin + dir * reach), cb);
  if (!cb.best) return false;
  // The fraction is of the ray actually cast, so it is scaled by reach and not by max_distance:
  // 0.25 of a reach of 34 is 8.5.
  hit = make_hit(*cb.best, origin, dir, cb.m_closestHitFraction * reach, cb.normal);
  return true;
}

namespace {

// Every object whose bounds meet the box and that the filter may accept.
struct box_candidates final : btBroadphaseAabbCallback {
  box_candidates(query_filter f, std::vector<btCollisionObject*>& out) : filter(f), found(out) {}
  query_filter filter;
  std::vector<btCollisionObject*>& found;
  bool process(const btBroadphaseProxy* proxy) override {
    if (filter.may_accept(proxy)) found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    // True tells the broadphase to go on to the next object.
    return true;
  }
};

}  // namespace

// Casts one ray from the origin to each end and writes the distance to its first hit, or the full
// length if it meets nothing. A single broadphase query gathers candidates for the whole fan, and
// each ray then tests only those.
void bullet_world::raycast_fan(vec3 origin, std::span<const vec3> ends, layer_mask mask, bool triggers,
                               std::span<float> distances) {
  sync_for_query();
  const query_filter filter{mask, triggers};
  // The box starts at the origin and grows to take in each end, so it encloses every ray of the
  // fan.
  vec3 lo = origin, hi = origin;
  for (vec3 e : ends) {
    lo = glm::min(lo, e);
    hi = glm::max(hi, e);
  }
  std::vector<btCollisionObject*>& candidates = fan_candidates_;
  candidates.clear();
  box_candidates gather_cb(filter, candidates);
  broadphase_->aabbTest(to_bt(lo), to_bt(hi), gather_cb);
  // The shorter of the two spans sets how many rays are cast.
  for (std::size_t i = 0; i < ends.size() && i < distances.size(); ++i) {
    const vec3 edge = ends[i] - origin;
    const float length = glm::length(edge);
    // Written before anything can skip the ray, so a miss reports the whole edge and an end at the
    // origin reports 0.
    distances[i] = length;
    vec3 dir;
    // Normalised as a caller casting edge / length would have it, to the last bit.
    if (!(length > 0) || !ray_direction(edge / length, length, dir)) continue;
    // The very ray a raycast of this length casts.
    const float reach = reach_from(*broadphase_, origin, length);
    const btVector3 from = to_bt(origin), to = to_bt(origin + dir * reach);
    const btTransform from_pose(btQuaternion::getIdentity(), from), to_pose(btQuaternion::getIdentity(), to);
    btVector3 inverse_dir;
    // Reciprocals for the box test, with a huge value where the ray does not move along an axis,
    // to avoid dividing by zero. They come from the whole span and not a unit direction, so the
    // box distances are fractions of the ray, in the same unit as m_closestHitFraction.
    inverse_dir[0] = to[0] == from[0] ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / (to[0] - from[0]);
    inverse_dir[1] = to[1] == from[1] ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / (to[1] - from[1]);
    inverse_dir[2] = to[2] == from[2] ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / (to[2] - from[2]);
    const unsigned int signs[3] = {inverse_dir[0] < 0, inverse_dir[1] < 0, inverse_dir[2] < 0};
    // A fresh callback per ray, so one ray's closest hit does not shorten the next.
    closest_ray cb(filter, from);
    cb.m_flags = ray_flags;
    for (btCollisionObject* o : candidates) {
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
      btScalar enter = 0;
      // Skips objects whose box the ray misses or enters only beyond the closest hit so far.
      if (!btRayAabb2(from, inverse_dir, signs, bounds, enter, 0, cb.m_closestHitFraction)) continue;
      btCollisionWorld::rayTestSingle(from_pose, to_pose, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
    if (cb.best) distances[i] = cb.m_closestHitFraction * reach;
  }
}

void bullet_world::raycast_all(vec3 origin, vec3 direction, float max_distance, layer_mask mask,
                               bool triggers, std::vector<raycast_hit>& out) {
  // Cleared before the direction is checked, so bad input gives an empty list and not the last
  // call's hits.
  out.clear();
  vec3 dir;
  if (!ray_direction(direction, max_distance, dir)) return;
  sync_for_query();
  const float reach = reach_from(*broadphase_, origin, max_distance);
  std::vector<detail::ray_hit_record>& hits = ray_hits_;
  hits.clear();
  every_ray cb({mask, triggers}, to_bt(origin), hits);
  cb.m_flags = ray_flags;
  world_->rayTest(to_bt(origin), to_bt(origin + dir * reach), cb);
  // Bullet reports hits in no useful order. Nearest comes first, and equal fractions are ordered
  // by owner id so the result is repeatable.
  std::sort(hits.begin(), hits.end(), [](const detail::ray_hit_record& a, const detail::ray_hit_record& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.entry->owner->id() < b.entry->owner->id();
  });
  out.reserve(hits.size());
  for (const detail::ray_hit_record& h : hits)
    out.push_back(make_hit(*h.entry, origin, dir, h.fraction * reach, to_bt(h.normal)));
}

void bullet_world::overlap_sphere(vec3 centre, float radius, layer_mask mask, bool triggers,
                                  std::vector<collider*>& out) {
  out.clear();
  // Rejects negative, NaN and infinite radii; zero is allowed.
  if (!(radius >= 0) || !std::isfinite(radius)) return;
  sync_for_query();
  // A radius of 0 becomes a tiny sphere, so the query works as a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(centre)));
  std::vector<collider_entry*>& found = overlap_found_;
  found.clear();
  sphere_contacts cb({mask, triggers}, &probe, found);
  world_->contactTest(&probe, cb);
  // Brings copies of one entry side by side, as unique needs, and makes the output order
  // independent of Bullet's.
  std::sort(found.begin(), found.end(), [](const collider_entry* a, const collider_entry* b) {
    return a->owner->id() < b->owner->id();
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  out.reserve(found.size());
  for (collider_entry* e : found) out.push_back(e->owner);
}

// Turns Bullet's manifolds into a sorted list of touching collider pairs. Points lie in one flat
// array and each touch holds its first index and count. The returned buffer is a member that the
// next call refills.
const detail::contact_buffer& bullet_world::gather() {
  auto& touches = contacts_.touches;
  auto& points = contacts_.points;
  touches.clear();
  points.clear();
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    int first_touching = -1;
    for (int k = 0; k < n && first_touching < 0; ++k)
      if (m->getContactPoint(k).getDistance() <= 0) first_touching = k;
    if (first_touching < 0) continue;  // no points, or only near misses: not touching
    // The child indices of the first touching point name the collider on each side.
    const btManifoldPoint& p0 = m->getContactPoint(first_touching);
    collider_entry* a = resolve(m->getBody0(), p0.m_index0);
    collider_entry* b = resolve(m->getBody1(), p0.m_index1);
    if (!a || !b || a == b) continue;
    // Two colliders that both lack a home body are not reported as a pair.
    if (!a->home && !b->home) continue;
    if (a->home && a->home == b->home) continue;  // two parts of one body
    // The lower id goes first, so a pair has the same key whichever way Bullet lists it. For ids 7
    // and 3 the sides swap and the normal is negated below, so it points from b toward a in either
    // case.
    const bool flip = a->owner->id() > b->owner->id();
    if (flip) std::swap(a, b);
    const auto first = std::uint32_t(points.size());
    for (int k = first_touching; k < n; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > 0) continue;
      // Bullet's normal points from body 1 toward body 0.
      const vec3 normal = from_bt(p.m_normalWorldOnB);
      // The contact position is midway between the points on the two surfaces.
      points.push_back({(from_bt(p.m_positionWorldOnA) + from_bt(p.m_positionWorldOnB)) * 0.5f,
                        flip ? -normal : normal, p.getDistance()});
    }
    // With 5 points stored before this pair and 3 added, first is 5 and the count is 3.
    touches.push_back({pair_key(a->owner->id(), b->owner->id()), a, b, first,
                       std::uint32_t(points.size()) - first, std::uint32_t(touches.size()),
                       a->trigger || b->trigger});
  }
  // Several manifolds can share one key; sorting puts them together, and seq keeps the order they
  // were found in, which std::sort alone would not promise.
  std::sort(touches.begin(), touches.end(), [](const detail::touch& x, const detail::touch& y) {
    return x.key != y.key ? x.key < y.key : x.seq < y.seq;
  });
  return contacts_;
}

}  // namespace engine
