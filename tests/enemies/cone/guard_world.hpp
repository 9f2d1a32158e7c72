#pragma once
// A small level for guards and their view cones, on the shared game rig: the game manager with
// its HUD panels, and a player with a body the sight ray can hit, stepped at 60 frames a second.

#include <string>

#include "core/GameManager.hpp"
#include "enemies/cone/FovVisualisation.hpp"
#include "enemies/cone/PlayerFinder.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"
#include "support/game_rig.hpp"

namespace cone_test {

inline constexpr float frame_dt = 1.0f / 60.0f;

struct guard {
  engine::game_object* root;
  trackshot::PlayerFinder* finder;
  trackshot::FovVisualisation* cone;
  engine::animator* anim;
};

class guard_world {
 public:
  explicit guard_world(engine::vec3 player_at = {0, 0, 20}) : s({}, 7) {
    test_support::game_rig rig(s);
    auto& p = rig.tagged_player(player_at);
    p.set_layer(test_support::characters_layer);
    p.add_component<engine::rigid_body>().set_is_kinematic(true);
    p.add_component<engine::capsule_collider>().set_center({0, 1, 0});
    player = &p.get_transform();
    rig.sound_manager(test_support::rig_sounds::level_complete);
    gm = &rig.game_manager();
    hud = rig.walking_hud(*gm);
    gm->MainMenu = &rig.object("MainMenu", hud.ui);
    level = &rig.object("Level");
    gm->Levels.emplace_back(level);
    object("Guard", {40, 0, 40}).set_tag("Enemy");  // keeps the level from being won at once
  }

  engine::game_object& object(std::string name, engine::vec3 position = {0, 0, 0},
                              engine::game_object* parent = nullptr) {
    auto& o = s.create_object(std::move(name), parent ? parent : level);
    o.get_transform().set_position(position);
    return o;
  }

  // A solid box (a wall).
  engine::game_object& wall(engine::vec3 centre, engine::vec3 size) {
    auto& o = object("Wall", centre);
    o.get_transform().set_local_scale(size);
    o.add_component<engine::box_collider>();
    return o;
  }

  // A guard at `at` facing +z, its eye 1.6 up and its cone (reach 10) at the eye, detecting
  // within `half_angle` degrees.
  guard add_guard(engine::vec3 at, float half_angle = 30) {
    guard g{};
    g.root = &object("Guard", at);
    g.anim = &g.root->add_component<engine::animator>();
    auto& eye = object("Eye", at + engine::vec3{0, 1.6f, 0}, g.root);
    auto& cone = object("Cone", at + engine::vec3{0, 1.6f, 0}, g.root);
    cone.get_transform().set_local_scale({0.1f, 0.1f, 0.1f});
    cone.add_component<engine::mesh_filter>();
    g.cone = &cone.add_component<trackshot::FovVisualisation>();
    g.cone->FovValue = half_angle;
    g.finder = &g.root->add_component<trackshot::PlayerFinder>();
    g.finder->Anim = g.anim;
    g.finder->Target = player;
    g.finder->Raycaster = &eye.get_transform();
    g.finder->fov = g.cone;
    g.finder->FovAngle = half_angle;
    return g;
  }

  void start() { s.start(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  void run_for(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
  [[nodiscard]] bool failed() const { return hud.level_failed->active_self(); }

  engine::scene s;
  trackshot::GameManager* gm = nullptr;
  test_support::walking_hud_pieces hud;
  engine::transform* player = nullptr;
  engine::game_object* level = nullptr;
};

}  // namespace cone_test
