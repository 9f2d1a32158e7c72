#pragma once
// A small level for the door and switch props, on the shared game rig (game manager, HUD
// panels, sound manager) with one level, and movers (kinematic bodies with a box) that tests walk
// through trigger volumes frame by frame at 60 frames a second.

#include <string>

#include "core/GameManager.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"
#include "support/game_rig.hpp"

namespace doors_test {

inline constexpr float frame_dt = 1.0f / 60.0f;

class door_rig {
 public:
  door_rig() : s({}, 7) {
    test_support::game_rig rig(s);
    rig.sound_manager(test_support::rig_sounds::level_complete);
    gm = &rig.game_manager();
    const test_support::walking_hud_pieces hud = rig.walking_hud(*gm);
    gameplay_ui = hud.gameplay_ui;
    win_panel = hud.level_finished;
    loss_panel = hud.level_failed;
    level = &rig.object("Level");
    gm->Levels.emplace_back(level);
    // A level left without enemies is won and paid at once.
    gm->Rewards = {100, 100};
  }

  engine::game_object& object(std::string name, engine::vec3 position = {0, 0, 0},
                              engine::game_object* parent = nullptr) {
    auto& o = s.create_object(std::move(name), parent ? parent : level);
    o.get_transform().set_position(position);
    return o;
  }

  // A box that walks through triggers: a kinematic body on the given layer and tag.
  engine::game_object& mover(std::string name, engine::vec3 position, std::string tag = "Untagged",
                             int layer = engine::layers::default_layer) {
    auto& o = object(std::move(name), position);
    o.set_tag(std::move(tag));
    o.set_layer(layer);
    o.add_component<engine::rigid_body>().set_is_kinematic(true);
    o.add_component<engine::box_collider>().set_size({0.6f, 1.8f, 0.6f});
    return o;
  }

  // A trigger box of the given size.
  engine::game_object& zone(std::string name, engine::vec3 position, engine::vec3 size,
                            engine::game_object* parent = nullptr) {
    auto& o = object(std::move(name), position, parent);
    auto& box = o.add_component<engine::box_collider>();
    box.set_size(size);
    box.set_is_trigger(true);
    return o;
  }

  void start() { s.start(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  void run_for(double seconds) {
    const double until = s.clock().time() + seconds;
    while (s.clock().time() + 1e-6 < until) s.run_frame(frame_dt);
  }
  // Moves an object to a point and runs frames enough for the physics to see it.
  void place(engine::game_object& o, engine::vec3 at, int n = 3) {
    o.get_transform().set_position(at);
    frames(n);
  }

  engine::scene s;
  engine::game_object* level = nullptr;
  engine::game_object* gameplay_ui = nullptr;
  engine::game_object* win_panel = nullptr;
  engine::game_object* loss_panel = nullptr;
  trackshot::GameManager* gm = nullptr;
};

}  // namespace doors_test
