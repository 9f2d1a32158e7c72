// The tap-to-move levels' bot. It plans the walk to the level's goal along the navigation mesh,
// finds the hideouts on the way (spots no guard's cone reaches on any pose of its patrol, away
// from the doors that would open beside it), and goes from hideout to hideout: it taps the next
// one only when a look ahead at the guards' patrols (at their shortest, middle and longest
// waits) says none will see the character on the way. Between hops it waits where it stands.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "enemies/cone/FovVisualisation.hpp"
#include "enemies/cone/PlayerFinder.hpp"
#include "minigames/traffic/MoveToClickPoint.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene.hpp"
#include "props/doors/DoubleSlidingDoorController.hpp"

namespace trackshot::autoplay_bot {

namespace {

using engine::quat;
using engine::vec3;

constexpr float sample_step = 0.5f;   // route samples, units apart
constexpr float sim_dt = 1.0f / 30;   // look-ahead step, seconds
constexpr float angle_margin = 8;     // degrees added to every cone
constexpr float reach_margin = 1.5f;  // units added to every reach
constexpr float door_margin = 0.5f;     // a hideout keeps this far from a door's zone
constexpr int hideout_run = 4;        // samples in a row that make a hideout
constexpr float start_lag = 0.25f;    // seconds from a tap until the character walks

// A guard as the bot sees it: where it is, where it faces, and its patrol.
struct guard_pose {
  vec3 position{0};
  quat rotation{1, 0, 0, 0};
  int target = 0;
  float wait_left = -1;  // waiting at a point; -1 walking
};

struct guard_model {
  engine::Ref<PlayerFinder> finder;
  std::vector<vec3> points;
  vec3 eye_local{0};    // the eye in the guard's space
  vec3 apex_local{0};   // the cone's apex in the guard's space
  quat cone_local{1, 0, 0, 0};
  float reach = 0;
  double arrived_at = -1;  // when its current wait began, as the bot saw it
  bool was_waiting = false;
};

// One look-ahead step of a patrol, the guard's own rule at the bot's step.
void advance(guard_pose& g, const guard_model& m, float wait, float dt) {
  if (m.points.empty()) return;
  if (g.wait_left >= 0) {
    g.wait_left -= dt;
    if (g.wait_left < 0) g.target = (g.target + 1) % static_cast<int>(m.points.size());
    return;
  }
  const vec3 p = m.points[static_cast<std::size_t>(g.target)];
  if (engine::distance(g.position, p) > PlayerFinder::reach_point) {
    const quat goal = engine::look_rotation({p.x - g.position.x, 0, p.z - g.position.z});
    g.rotation = engine::slerp(g.rotation, goal, engine::clamp01(dt * PlayerFinder::turn_rate));
    g.position = engine::move_towards(g.position, p, m.finder->RunSpeed * dt);
    return;
  }
  g.wait_left = wait;
}

class corridors final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene&) const override {
    const MoveToClickPoint* m = MoveToClickPoint::instance.get();
    return m && m->object().active_in_hierarchy();
  }
  void act(controls& c) override;

 private:
  void watch(engine::scene& s);
  void plan(engine::scene& s, MoveToClickPoint& m);
  [[nodiscard]] bool sees(engine::scene& s, const guard_model& g, const guard_pose& p, vec3 walker) const;
  [[nodiscard]] guard_pose pose_now(const guard_model& g) const;
  [[nodiscard]] bool always_safe(engine::scene& s, vec3 at, const std::vector<std::vector<guard_pose>>& loops) const;
  [[nodiscard]] bool clear_walk(engine::scene& s, double now, const std::vector<vec3>& path) const;
  [[nodiscard]] std::size_t nearest_sample(vec3 at) const;
  void hop(controls& c, MoveToClickPoint& m);
  void tap_at(controls& c, vec3 world);

  std::vector<guard_model> guards_;
  std::vector<vec3> route_;
  std::vector<bool> hideout_;
  vec3 chest_offset_{0, 1.2f, 0};
  // The character the plan is for: a new scene (a retry, the next level) plans again.
  engine::Ref<MoveToClickPoint> planned_for_;
  bool lift_due_ = false;
  int settle_ = 0;  // frames to let a tap take before judging the character at rest
};

void corridors::act(controls& c) {
  if (lift_due_) {
    c.release();
    lift_due_ = false;
    return;
  }
  GameManager& gm = *GameManager::ins;
  MoveToClickPoint& m = *MoveToClickPoint::instance;
  if (!gm.IsGameStarted || m.GetOutOfdoor) return;
  engine::scene& s = c.scene();
  if (planned_for_.get() != &m) plan(s, m);
  watch(s);
  if (settle_ > 0) {
    --settle_;
    return;
  }
  if (m.IsMove) return;
  hop(c, m);
}

// Keeps track of when each guard began its wait, as a player watching it would.
void corridors::watch(engine::scene& s) {
  const double now = s.clock().time();
  for (guard_model& g : guards_) {
    const bool waiting = g.finder->CallOnce;
    if (waiting && !g.was_waiting) g.arrived_at = now;
    g.was_waiting = waiting;
  }
}

void corridors::plan(engine::scene& s, MoveToClickPoint& m) {
  planned_for_ = &m;
  guards_.clear();
  settle_ = 0;
  for (const auto& f : s.components_of<PlayerFinder>()) {
    guard_model g;
    g.finder = f;
    for (const auto& p : f->WayTracks)
      if (p) g.points.push_back(p->position());
    const engine::transform& t = f->get_transform();
    g.eye_local = t.inverse_transform_point(f->Raycaster->position());
    g.apex_local = t.inverse_transform_point(f->fov->get_transform().position());
    g.cone_local = engine::inverse(t.rotation()) * f->fov->get_transform().rotation();
    g.reach = f->fov->Reach();
    g.was_waiting = f->CallOnce;
    g.arrived_at = f->CallOnce ? s.clock().time() : -1;
    if (f->Target) chest_offset_ = f->Target->position() - m.get_transform().position();
    guards_.push_back(g);
  }
  const engine::nav_mesh* mesh = engine::nav_system::of(s).mesh();
  if (!mesh) return;
  const engine::nav_path path =
      mesh->find_path(m.get_transform().position(), m.AgentFinalDestination->position(), engine::nav_agent::search_extents);
  route_.clear();
  for (std::size_t i = 0; i + 1 < path.corners.size(); ++i) {
    const vec3 a = path.corners[i];
    const vec3 b = path.corners[i + 1];
    const int n = std::max(1, static_cast<int>(std::ceil(engine::distance(a, b) / sample_step)));
    for (int k = 0; k < n; ++k) route_.push_back(engine::lerp(a, b, static_cast<float>(k) / static_cast<float>(n)));
  }
  if (!path.corners.empty()) route_.push_back(path.corners.back());

  // Every pose of every patrol over a loop and a half, at the shortest and the longest waits.
  std::vector<std::vector<guard_pose>> loops;
  for (const guard_model& g : guards_) {
    std::vector<guard_pose> poses;
    for (const float wait : {g.finder->MinimumTimeToStay, g.finder->MaximumTimeToStay}) {
      guard_pose p = pose_now(g);
      p.wait_left = -1;
      float length = 0;
      for (std::size_t i = 0; i < g.points.size(); ++i)
        length += engine::distance(g.points[i], g.points[(i + 1) % g.points.size()]);
      const float loop_time = 1.5f * (length / std::max(g.finder->RunSpeed, 0.1f) + wait * g.points.size()) + 2;
      for (float t = 0; t < loop_time; t += sim_dt) {
        advance(p, g, wait, sim_dt);
        poses.push_back(p);
      }
    }
    loops.push_back(std::move(poses));
  }
  std::vector<engine::bounds> door_zones;
  for (const auto& d : s.components_of<DoubleSlidingDoorController>())
    if (auto box = d->object().get_component<engine::box_collider>()) door_zones.push_back(box->bounds());
  hideout_.assign(route_.size(), false);
  for (std::size_t i = 0; i < route_.size(); ++i) {
    bool near_door = false;
    for (const engine::bounds& z : door_zones) {
      const vec3 lo = z.min() - vec3{door_margin, 10, door_margin};
      const vec3 hi = z.max() + vec3{door_margin, 10, door_margin};
      const vec3 p = route_[i];
      near_door = near_door || (p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z);
    }
    hideout_[i] = !near_door && always_safe(s, route_[i], loops);
  }
}

guard_pose corridors::pose_now(const guard_model& g) const {
  guard_pose p;
  p.position = g.finder->get_transform().position();
  p.rotation = g.finder->get_transform().rotation();
  p.target = g.finder->CurrenTrack;
  p.wait_left = -1;
  return p;
}

// Whether the guard in this pose would see a character standing at `walker` (margins added).
bool corridors::sees(engine::scene& s, const guard_model& g, const guard_pose& p, vec3 walker) const {
  const vec3 chest = walker + chest_offset_;
  const vec3 apex = p.position + p.rotation * g.apex_local;
  if (engine::distance(chest, apex) >= g.reach + reach_margin) return false;
  const vec3 axis = (p.rotation * g.cone_local) * engine::axis::forward;
  if (engine::angle(chest - p.position, axis) >= g.finder->FovAngle + angle_margin) return false;
  const vec3 eye = p.position + p.rotation * g.eye_local;
  const vec3 to = chest - eye;
  const float d = engine::magnitude(to);
  // Walls and doors as they stand now; characters are left out.
  return !engine::raycast(s, eye, to / d, d, engine::layer_mask{1u}, engine::query_triggers::ignore);
}

bool corridors::always_safe(engine::scene& s, vec3 at, const std::vector<std::vector<guard_pose>>& loops) const {
  for (std::size_t g = 0; g < guards_.size(); ++g)
    for (const guard_pose& p : loops[g])
      if (sees(s, guards_[g], p, at)) return false;
  return true;
}

// The point `walked` units along the path (its end once walked past).
vec3 along(const std::vector<vec3>& path, float walked) {
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const float l = engine::distance(path[i], path[i + 1]);
    if (walked <= l) return engine::lerp(path[i], path[i + 1], l > 0 ? walked / l : 1);
    walked -= l;
  }
  return path.back();
}

// Whether walking `path` from now on stays out of every guard's sight.
bool corridors::clear_walk(engine::scene& s, double now, const std::vector<vec3>& path) const {
  const float speed = MoveToClickPoint::instance->agent->speed;
  float length = 0;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) length += engine::distance(path[i], path[i + 1]);
  const float duration = length / speed + start_lag + 0.5f;
  for (const guard_model& g : guards_) {
    const float elapsed = g.arrived_at >= 0 ? static_cast<float>(now - g.arrived_at) : 0;
    const float lo = g.finder->MinimumTimeToStay;
    const float hi = g.finder->MaximumTimeToStay;
    for (const float wait : {lo, (lo + hi) / 2, hi}) {
      guard_pose p = pose_now(g);
      if (g.finder->CallOnce) p.wait_left = std::max(0.0f, wait - elapsed);
      for (float t = 0; t < duration; t += sim_dt) {
        advance(p, g, wait, sim_dt);
        // The character stands for the lag after the tap, then walks the path.
        if (sees(s, g, p, along(path, std::max(0.0f, t - start_lag) * speed))) return false;
      }
    }
  }
  return true;
}

std::size_t corridors::nearest_sample(vec3 at) const {
  std::size_t best = 0;
  float best_d = 1e9f;
  for (std::size_t i = 0; i < route_.size(); ++i)
    if (const float d = engine::distance(route_[i], at); d < best_d) {
      best_d = d;
      best = i;
    }
  return best;
}

// From where the character stands, the next stretch: through what is watched to the next
// hideout (or the goal), tapped only when the look ahead says it is clear.
void corridors::hop(controls& c, MoveToClickPoint& m) {
  if (route_.empty()) return;
  const std::size_t here = nearest_sample(m.get_transform().position());
  std::size_t i = here + 1;
  while (i < route_.size() && hideout_[i]) ++i;  // the safe ground ahead costs nothing
  while (i < route_.size()) {  // the watched stretch, up to a run of hideouts
    std::size_t run = 0;
    while (i + run < route_.size() && hideout_[i + run]) ++run;
    if (run >= hideout_run) break;
    i += std::max<std::size_t>(run, 1);
  }
  // Stop a unit into the hideouts: a tapped point is reached a unit short.
  const std::size_t stop = std::min(i + 2, route_.size() - 1);
  const std::size_t tap = std::min(stop + 2, route_.size() - 1);
  std::vector<vec3> path(route_.begin() + static_cast<std::ptrdiff_t>(here), route_.begin() + static_cast<std::ptrdiff_t>(tap) + 1);
  if (tap == route_.size() - 1) path.push_back(m.AgentFinalDestination->position());
  if (!clear_walk(c.scene(), c.scene().clock().time(), path)) return;
  tap_at(c, route_[tap]);
}

void corridors::tap_at(controls& c, vec3 world) {
  const engine::camera* cam = engine::camera::main(c.scene());
  if (!cam) return;
  const vec3 p = cam->world_to_screen_point(world);
  c.release();
  c.touch().press(c.input(), {p.x, p.y});
  lift_due_ = true;
  settle_ = 6;
}

}  // namespace

std::unique_ptr<strategy> corridors_strategy() { return std::make_unique<corridors>(); }

}  // namespace trackshot::autoplay_bot
