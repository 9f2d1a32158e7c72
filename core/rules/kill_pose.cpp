/*
 * Stops a body's animator, takes its root out of the enemy count and, for a ragdoll, walks the
 * hierarchy to free the rigid bodies.
 */
#include "core/rules/kill_pose.hpp"

#include "core/rules/take_out.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

namespace {

void free_bodies(engine::transform& t) {
  // An inactive object ends the walk for its whole branch, so bodies beneath it keep their
  // kinematic flag.
  if (!t.object().active_in_hierarchy()) return;
  for (const auto& body : t.object().get_components<engine::rigid_body>()) body->set_is_kinematic(false);
  for (engine::transform* child : t.children()) free_bodies(*child);
}

}  // namespace

engine::animator* body_animator(engine::game_object& root) {
  if (auto own = root.get_component<engine::animator>()) return own.get();
  // Only the first child is tried; the result is null when it has no animator either, which
  // kill_pose accepts.
  engine::transform* first = root.get_transform().child(0);
  return first ? first->object().get_component<engine::animator>().get() : nullptr;
}

void kill_pose(engine::game_object& root, bool ragdoll) {
  if (engine::animator* anim = body_animator(root)) anim->set_enabled(false);
  take_out(root);
  if (ragdoll) make_ragdoll(root);
}

void make_ragdoll(engine::game_object& root) { free_bodies(root.get_transform()); }

}  // namespace trackshot
