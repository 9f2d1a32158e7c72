#pragma once
// A small level for tap-to-move and traffic, on the shared game rig: the game manager with its
// HUD panels and progress bar, a walking player (for the enemy counter the cars lower), a floor
// 30 x 30 with a navigation surface and a camera straight above it, stepped at 60 frames a
// second; the scene's own input applies what a test injects at each frame start.

#include <string>

#include "core/GameManager.hpp"
#include "minigames/traffic/MoveToClickPoint.hpp"
#include "platform/anim/animator.hpp"
#include "platform/input/input_state.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_surface.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/PlayerScript.hpp"
#include "support/game_rig.hpp"

namespace traffic_test {

inline constexpr float frame_dt = 1.0f / 60.0f;

class traffic_world {
 public:
  traffic_world() : s({}, 7), input(engine::input_state::of(s)) {
    test_support::game_rig rig(s);
    rig.sound_manager(test_support::rig_sounds::level_complete);
    player = &rig.tagged_player({0, 1, -40}).add_component<trackshot::PlayerScript>();
    gm = &rig.game_manager();
    hud = rig.walking_hud(*gm);
    gm->MainMenu = &rig.object("MainMenu", hud.ui);
    level = &rig.object("Level");
    gm->Levels.emplace_back(level);
    gm->Rewards = {100, 100};
    // Keeps the level from being won at once.
    guard = &object("Guard", {40, 0, 40});
    guard->set_tag("Enemy");

    auto& cam = object("Camera", {0, 30, 0});
    cam.set_tag("MainCamera");
    cam.get_transform().set_euler_angles({90, 0, 0});
    camera = &cam.add_component<engine::camera>();
  }

  engine::game_object& object(std::string name, engine::vec3 position = {0, 0, 0},
                              engine::game_object* parent = nullptr) {
    auto& o = s.create_object(std::move(name), parent ? parent : level);
    o.get_transform().set_position(position);
    return o;
  }

  // A walkable (or blocking) box that taps hit and the navigation mesh is built from.
  engine::game_object& block(std::string name, engine::vec3 centre, engine::vec3 size, bool walkable) {
    auto& o = object(std::move(name), centre);
    o.get_transform().set_local_scale(size);
    o.add_component<engine::box_collider>();
    o.add_component<engine::nav_surface>().walkable = walkable;
    return o;
  }
  void floor() { block("Floor", {0, -0.5f, 0}, {30, 1, 30}, true); }

  // The tap-to-move character standing at `at`, with its final destination at `exit`.
  trackshot::MoveToClickPoint& walker(engine::vec3 at, engine::vec3 exit) {
    auto& o = object("Walker", at);
    o.set_tag("Player");
    o.set_layer(8);  // the layer the game scene names "Characters"
    o.add_component<engine::rigid_body>().set_is_kinematic(true);
    o.add_component<engine::capsule_collider>().set_center({0, 1, 0});
    anim = &o.add_component<engine::animator>();
    agent = &o.add_component<engine::nav_agent>();
    auto& m = o.add_component<trackshot::MoveToClickPoint>();
    m.Anim = anim;
    m.ProgressionBar = hud.progress;
    m.AgentFinalDestination = &object("Exit", exit).get_transform();
    return m;
  }

  void start() { s.start(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  void run_for(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
  // A frame with the left button pressed at the screen point of `world`, then one released.
  void tap(engine::vec3 world) {
    const engine::vec3 p = camera->world_to_screen_point(world);
    input.set_mouse_position({p.x, p.y});
    input.set_mouse_button(0, true);
    frames(1);
    input.set_mouse_button(0, false);
    frames(1);
  }

  engine::scene s;
  engine::input_state& input;
  trackshot::GameManager* gm = nullptr;
  trackshot::PlayerScript* player = nullptr;
  test_support::walking_hud_pieces hud;
  engine::game_object* level = nullptr;
  engine::game_object* guard = nullptr;
  engine::camera* camera = nullptr;
  engine::animator* anim = nullptr;
  engine::nav_agent* agent = nullptr;
};

}  // namespace traffic_test
