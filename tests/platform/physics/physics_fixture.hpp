#pragma once
// Small scenes for the physics tests: objects with colliders and bodies, a component that
// writes down the contact callbacks it gets, and stepping one fixed step per frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/scene.hpp"

namespace physics_test {

using engine::game_object;
using engine::vec3;

inline constexpr float step_dt = 0.02f;  // one physics step per frame

// Writes "enter Other", "stay Other", "exit Other" (triggers) or "hit+ Other", "hit= Other",
// "hit- Other" (collisions), naming the other collider's object.
class contact_log : public engine::behaviour<contact_log> {
 public:
  static constexpr std::string_view component_name = "ContactLog";
  std::vector<std::string> lines;
  std::vector<engine::collision> collisions;  // copies of what collision callbacks got
  bool keep_stays = true;
  std::vector<std::string>* mirror = nullptr;  // also gets every line, and outlives the log

  void on_trigger_enter(engine::collider& o) override { note("enter", o); }
  void on_trigger_stay(engine::collider& o) override {
    if (keep_stays) note("stay", o);
  }
  void on_trigger_exit(engine::collider& o) override { note("exit", o); }
  void on_collision_enter(const engine::collision& c) override { hit("hit+", c); }
  void on_collision_stay(const engine::collision& c) override {
    if (keep_stays) hit("hit=", c);
  }
  void on_collision_exit(const engine::collision& c) override { hit("hit-", c); }

  std::vector<std::string> take() { return std::exchange(lines, {}); }
  [[nodiscard]] int count(const std::string& line) const {
    return int(std::count(lines.begin(), lines.end(), line));
  }

 private:
  void add(std::string line) {
    if (mirror) mirror->push_back(line);
    lines.push_back(std::move(line));
  }
  void note(const char* what, engine::collider& o) { add(std::string(what) + " " + o.object().name()); }
  void hit(const char* what, const engine::collision& c) {
    add(std::string(what) + " " + c.object->name());
    collisions.push_back(c);
  }
};

class physics_scene : public ::testing::Test {
 protected:
  engine::scene s;

  game_object& object(const std::string& name, vec3 position, game_object* parent = nullptr) {
    game_object& o = s.create_object(name, parent);
    o.get_transform().set_position(position);
    return o;
  }
  engine::box_collider& box(game_object& o, vec3 size = vec3{1}, bool trigger = false) {
    auto& b = o.add_component<engine::box_collider>();
    b.set_size(size);
    b.set_is_trigger(trigger);
    return b;
  }
  engine::sphere_collider& sphere(game_object& o, float radius, bool trigger = false) {
    auto& b = o.add_component<engine::sphere_collider>();
    b.set_radius(radius);
    b.set_is_trigger(trigger);
    return b;
  }
  engine::rigid_body& body(game_object& o, bool kinematic = false, bool gravity = true) {
    auto& b = o.add_component<engine::rigid_body>();
    b.set_is_kinematic(kinematic);
    b.set_use_gravity(gravity);
    return b;
  }
  contact_log& log(game_object& o) { return o.add_component<contact_log>(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(step_dt);
  }
  engine::physics_world& world() { return engine::physics_world::of(s); }
};

}  // namespace physics_test
