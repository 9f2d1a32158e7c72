/*
 * Walks an object along a path of corner points found on the scene's navigation mesh.
 * set_destination() fills corners_, and step(), run once per late frame, uses them up from the
 * front while it moves and turns the object. corners_, current_speed_ and velocity_ are the shared
 * state: stopping or disabling clears the speeds but keeps the corners, while reset_path() clears
 * both. Failures are logged through report_once().
 */
#include "platform/nav/nav_agent.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {

// Closer than this the agent counts as standing on a corner.
constexpr float on_point = 1e-3f;

std::string text(vec3 p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
  return s.str();
}

}  // namespace

// The stopped flag, speeds and last report also start at their defaults in the copy.
nav_agent::nav_agent(const nav_agent& o) : behaviour<nav_agent>(o), nav_agent_settings(o) {}

void nav_agent::fields(field_visitor& v) {
  field(v, "speed", speed);
  field(v, "angular_speed", angular_speed);
  field(v, "acceleration", acceleration);
  field(v, "stopping_distance", stopping_distance);
  field(v, "auto_braking", auto_braking);
  field(v, "update_rotation", update_rotation);
}

void nav_agent::describe(operations<nav_agent>& ops) {
  ops.add("set_destination", &nav_agent::op_set_destination);
  ops.add("stop", &nav_agent::op_stop);
  ops.add("resume", &nav_agent::op_resume);
  ops.add("reset_path", &nav_agent::reset_path);
}

// Only the latest message is remembered, so a failure repeated each frame logs once, but two
// alternating ones log every time. The next successful set_destination() forgets it.
void nav_agent::report_once(const std::string& message) {
  if (message == last_report_) return;
  last_report_ = message;
  log::warning("NavMeshAgent on '" + object().path() + "': " + message);
}

// A failed request also drops the path the agent was on. The stopped flag is not touched, so a
// stopped agent gets the path but waits for the flag to clear.
bool nav_agent::set_destination(vec3 target) {
  auto& nav = nav_system::of(scene_ref());
  const nav_mesh* m = nav.mesh();
  const vec3 here = get_transform().position();
  nav_path p;
  if (m) p = m->find_path(here, target, search_extents);
  if (p.status == nav_path_status::none) {
    reset_path();
    if (!m)
      report_once("there is no navigation mesh (" + nav.last_error() + ")");
    else if (!m->nearest_point(here, search_extents))
      report_once("the agent at " + text(here) + " is not on the navigation mesh");
    else
      report_once("destination " + text(target) + " is not on the navigation mesh");
    return false;
  }
  last_report_.clear();
  corners_ = std::move(p.corners);
  // The path starts where the agent stands, give or take the mesh's height above the floor.
  const vec3 first = corners_.front();
  // A lone corner is kept even when the agent stands on it, so that has_path() holds and back()
  // below has an element.
  if (corners_.size() > 1 && std::hypot(first.x - here.x, first.z - here.z) < on_point)
    corners_.erase(corners_.begin());
  status_ = p.status;
  // The end of the path, which for a partial path is not the requested target. reset_path() leaves
  // this value in place.
  destination_ = corners_.back();
  return true;
}

void nav_agent::set_stopped(bool stopped) {
  stopped_ = stopped;
  if (stopped) {
    current_speed_ = 0;
    velocity_ = {0, 0, 0};
  }
}

// Sums the legs: from the origin with corners (3, 0, 0) and (3, 0, 4) it is 3 + 4 = 7.
float nav_agent::remaining_distance() const {
  if (corners_.empty()) return 0;
  vec3 at = get_transform().position();
  float sum = 0;
  for (const vec3& c : corners_) {
    sum += distance(at, c);
    at = c;
  }
  return sum;
}

void nav_agent::reset_path() {
  corners_.clear();
  status_ = nav_path_status::none;
  current_speed_ = 0;
  velocity_ = {0, 0, 0};
}

// The mesh is asked first, so a refused warp changes neither position nor path.
bool nav_agent::warp(vec3 position) {
  const nav_mesh* m = nav_system::of(scene_ref()).mesh();
  const auto on_mesh = m ? m->nearest_point(position, search_extents) : std::nullopt;
  if (!on_mesh) {
    report_once("cannot warp to " + text(position) + ", which is not on the navigation mesh");
    return false;
  }
  get_transform().set_position(*on_mesh);
  reset_path();
  return true;
}

// The scene's navigation is set up now, outside the frame loop, rather than at the first path.
void nav_agent::on_created() { (void)nav_system::of(scene_ref()); }

void nav_agent::on_late_frame() { step(scene_ref().clock().delta()); }

// The corners stay, so a later step() carries on along them from rest.
void nav_agent::on_disabled() {
  current_speed_ = 0;
  velocity_ = {0, 0, 0};
}

// velocity_ is cleared before any return, so it reads 0 whenever the agent did not move. A dt of 0
// leaves current_speed_ alone, and a pause does not cost the agent its speed.
void nav_agent::step(float dt) {
  velocity_ = {0, 0, 0};
  if (dt <= 0) return;
  if (corners_.empty() || stopped_) {
    current_speed_ = 0;
    return;
  }
  transform& t = get_transform();
  const vec3 start = t.position();
  const float left = remaining_distance() - stopping_distance;
  if (left <= on_point) {
    current_speed_ = 0;
    return;
  }
  float wanted = speed;
  // The highest speed that can still brake to rest within left, from v * v = 2 * a * s. With
  // acceleration 8 and speed 3.5, braking starts about 0.77 units before the halt.
  if (auto_braking && acceleration > 0)
    wanted = std::min(wanted, std::sqrt(2 * acceleration * left));
  // Only speeding up is gradual; a lower wanted speed applies at once. Zero acceleration means
  // full speed immediately.
  current_speed_ = acceleration > 0 && wanted > current_speed_
                       ? std::min(wanted, current_speed_ + acceleration * dt)
                       : wanted;
  // Capped at left, so a long frame cannot carry the agent past its stopping distance.
  float travel = std::min(current_speed_ * dt, left);
  vec3 at = start;
  // Travel left over at a corner goes on into the next leg: 5 units along legs of 3 and 4 end 2
  // units into the second. The division is reached only with d > travel > 0, so d is never 0
  // there.
  while (travel > 0) {
    const vec3 next = corners_.front();
    const float d = distance(at, next);
    if (d > travel) {
      at += (next - at) * (travel / d);
      break;
    }
    at = next;
    travel -= d;
    if (corners_.size() == 1) break;  // the end stays, so the path is still there on arrival
    corners_.erase(corners_.begin());
  }
  t.set_position(at);
  velocity_ = (at - start) / dt;
  // Height is dropped so the agent turns without tilting on slopes. A purely vertical move keeps
  // the rotation, as look_rotation() would give identity for a zero vector.
  const vec3 flat{at.x - start.x, 0, at.z - start.z};
  if (update_rotation && glm::length(flat) > 1e-6f)
    t.set_rotation(rotate_towards(t.rotation(), look_rotation(flat), angular_speed * dt));
}

}  // namespace engine
