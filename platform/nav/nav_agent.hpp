#pragma once
// Component "NavMeshAgent": walks its object along the shortest path over the scene's
// navigation mesh to a destination.
//
// Each late_frame a moving agent speeds up by `acceleration` toward `speed` (and, with auto
// braking, slows so that it comes to rest at the stopping distance), travels that far along
// its path's corners (so it never leaves the mesh), and turns toward where it goes at no more
// than `angular_speed`. It stops once within `stopping_distance` of the end; a stopped agent
// (set_stopped(true)) halts at once and keeps its path, so clearing the flag resumes it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "platform/scene/component.hpp"

namespace engine {

template <class T>
class operations;

// Everything fields() lists, copied whole into a template's copy.
struct nav_agent_settings {
  float speed = 3.5f;           // units per second
  float angular_speed = 120;    // degrees per second
  float acceleration = 8;       // units per second²
  float stopping_distance = 0;  // units short of the destination where it halts
  bool auto_braking = true;
  bool update_rotation = true;
};

class nav_agent : public behaviour<nav_agent>, public nav_agent_settings {
 public:
  static constexpr std::string_view component_name = "NavMeshAgent";
  // How far from the agent, and from a destination, a point of the mesh is looked for.
  static constexpr vec3 search_extents{2, 4, 2};

  nav_agent() = default;
  // Copies the settings, not the path.
  nav_agent(const nav_agent& o);
  nav_agent& operator=(const nav_agent&) = delete;

  void fields(field_visitor& v) override;
  static void describe(operations<nav_agent>& ops);

  // Plans a path to the mesh point nearest to `target`; false (and no path) when the agent or
  // the target is off the mesh or the scene has none. An unreachable target gives a partial
  // path to the nearest reachable point.
  bool set_destination(vec3 target);
  [[nodiscard]] vec3 destination() const { return destination_; }
  [[nodiscard]] bool is_stopped() const { return stopped_; }
  void set_stopped(bool stopped);
  [[nodiscard]] bool has_path() const { return !corners_.empty(); }
  [[nodiscard]] nav_path_status path_status() const { return status_; }
  // Along the path from the agent to its end; 0 without a path.
  [[nodiscard]] float remaining_distance() const;
  [[nodiscard]] vec3 velocity() const { return velocity_; }
  // The corners still ahead, the end last.
  [[nodiscard]] const std::vector<vec3>& path_corners() const { return corners_; }
  void reset_path();
  // Moves the agent to the mesh point nearest to `position` at once, dropping its path.
  bool warp(vec3 position);

  // Moves the agent for dt game seconds; late_frame calls it with the frame's time.
  void step(float dt);
  void on_created() override;
  void on_late_frame() override;
  void on_disabled() override;

 private:
  void report_once(const std::string& text);
  void op_set_destination(float x, float y, float z) { (void)set_destination({x, y, z}); }
  void op_stop() { set_stopped(true); }
  void op_resume() { set_stopped(false); }

  std::vector<vec3> corners_;
  nav_path_status status_ = nav_path_status::none;
  vec3 destination_{0, 0, 0};
  vec3 velocity_{0, 0, 0};
  float current_speed_ = 0;
  bool stopped_ = false;
  std::string last_report_;
};

}  // namespace engine
