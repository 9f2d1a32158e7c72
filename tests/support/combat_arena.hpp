#pragma once
// A small arena for enemy and prop tests (enemies/shooting/, props/explosives/ and the rooms
// that fight beside them): a game manager with one level, a player with its
// health fill and death sequence, a UI canvas and a sound manager, stepped at 60 frames a second.
// Objects built before start() run their created callbacks when the arena starts.

#include <cmath>
#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "enemies/shooting/ShootingAI.hpp"
#include "enemies/shooting/StrafeChecks.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "player/walking/Health.hpp"
#include "player/walking/PlayerScript.hpp"
#include "support/game_rig.hpp"

namespace combat_test {

inline constexpr float frame_dt = 1.0f / 60.0f;

class arena {
 public:
  explicit arena(std::uint64_t seed = 7) : s({}, seed) {
    test_support::game_rig rig(s);
    // The player comes first: the game manager looks for it when it is created.
    player_obj = &rig.tagged_player({0, 1, 0});
    player_body = &player_obj->add_component<engine::rigid_body>();
    player_body->set_is_kinematic(true);
    player_obj->add_component<engine::box_collider>().set_size({0.8f, 2, 0.8f});
    player = &player_obj->add_component<trackshot::PlayerScript>();
    player_obj->add_component<trackshot::Health>();

    level = &s.create_object("Level");
    gm = &rig.game_manager();
    gm->Levels.emplace_back(level);
    fill = &rig.health_fill(*gm);
    rig.sound_manager(test_support::rig_sounds::level_complete);
    canvas_obj = &rig.canvas().object();
  }

  engine::game_object& object(std::string name, engine::vec3 position = {0, 0, 0},
                              engine::game_object* parent = nullptr) {
    auto& o = s.create_object(std::move(name), parent ? parent : level);
    o.get_transform().set_position(position);
    return o;
  }

  void start() { s.start(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  // Runs whole frames until `seconds` of game time have passed since the scene began.
  void run_until(double seconds) {
    while (s.clock().time() + 1e-6 < seconds) s.run_frame(frame_dt);
  }
  void run_for(double seconds) { run_until(s.clock().time() + seconds); }
  [[nodiscard]] double now() const { return s.clock().time(); }

  engine::scene s;
  engine::game_object* level = nullptr;
  trackshot::GameManager* gm = nullptr;
  engine::image* fill = nullptr;
  engine::game_object* player_obj = nullptr;
  engine::rigid_body* player_body = nullptr;
  trackshot::PlayerScript* player = nullptr;
  engine::game_object* canvas_obj = nullptr;
};

// An enemy as the templates build one: a kinematic root tagged "Enemy" with body and head
// colliders, an animator, a hidden muzzle flash and its move point as a child.
struct enemy {
  engine::game_object* root;
  trackshot::ShootingAI* ai;
  engine::animator* anim;
  engine::game_object* flash;
  engine::game_object* head;
  engine::transform* move_point;
};

inline enemy add_enemy(arena& a, engine::vec3 position, float sight = 50) {
  enemy e{};
  e.root = &a.object("Enemy", position);
  e.root->set_tag("Enemy");
  e.root->add_component<engine::rigid_body>().set_is_kinematic(true);
  e.anim = &e.root->add_component<engine::animator>();
  auto& body = a.object("Body", position + engine::vec3{0, 1, 0}, e.root);
  body.add_component<engine::box_collider>().set_size({0.6f, 1, 0.4f});
  e.head = &a.object("spine.006", position + engine::vec3{0, 1.7f, 0}, e.root);
  e.head->add_component<engine::sphere_collider>().set_radius(0.15f);
  e.flash = &a.object("MuzzleFlash", position + engine::vec3{0, 1.4f, 0.5f}, e.root);
  e.flash->set_active(false);
  e.move_point = &a.object("MovePoint", position, e.root).get_transform();

  e.ai = &e.root->add_component<trackshot::ShootingAI>();
  e.ai->AnimatorComponent = e.anim;
  e.ai->DistanceToCheckWithPlayer = sight;
  e.ai->SprintParametre = "Sprint";
  e.ai->ShootParametre = "Shoot";
  e.ai->StandShootParametre = "StandShoot";
  e.ai->StandStrafeRightParametre = "StrafeRight";
  e.ai->StandStrafeLeftParametre = "StrafeLeft";
  e.ai->MoveToPoint = e.move_point;
  e.ai->MuzzleFlash = e.flash;
  return e;
}

// Strafe points under one root, each with its side.
inline engine::transform& add_strafe_points(arena& a, const std::vector<engine::vec3>& points,
                                            const std::vector<bool>& right) {
  auto& root = a.object("StrafePoints");
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto& p = a.object("Point" + std::to_string(i), points[i], &root);
    p.add_component<trackshot::StrafeChecks>().IsRightStrafe = right[i];
  }
  return root.get_transform();
}

}  // namespace combat_test
