/*
 * Gives the bodyguard tests a scene to share and hands out each guard as a set of pointers to its
 * parts. A test creates a world, adds guards and walls, adjusts script fields, then calls start()
 * and moves time on with frames() or run_for(). The objects belong to the world's scene, so the
 * pointers are good only while that world lives. The camera keeps its direction until the next
 * aim_at(), so an aim set once holds across many frames.
 */
#pragma once
// A checkpoint in miniature: a game manager with its panels and countdown label, the player
// with its camera (whose aim ray holds guards' hands up), and guards built as the template
// builds them, stepped at 60 frames a second.

#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "enemies/shooting/ShootingScript.hpp"
#include "enemies/bodyguard/BodyGuard.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"
#include "player/walking/Health.hpp"
#include "player/walking/PlayerScript.hpp"
#include "support/game_rig.hpp"

namespace guard_test {

// One fixed step for frames() and run_for(), so a test's timing does not depend on the speed of
// the machine.
inline constexpr float frame_dt = 1.0f / 60.0f;

// Owns nothing and can be copied freely.
struct guard {
  engine::game_object* root = nullptr;
  trackshot::BodyGuard* script = nullptr;
  engine::animator* anim = nullptr;
  engine::game_object* pistol = nullptr;
  engine::game_object* flash = nullptr;
  engine::rigid_body* torso = nullptr;

  // Reads the animator's parameter, not the script's own state, so the name must match the
  // HandsUpPara given in add_guard().
  [[nodiscard]] bool hands_up() const { return anim->get_bool("HandsUp"); }
};

class world {
 public:
  explicit world(std::uint64_t seed = 5) : s({}, seed), rig(s) {
    // The player comes first: the game manager looks for it when it is created.
    player_obj = &rig.tagged_player({0, 1, 0});
    // Kinematic, so the player stays where it was put.
    player_obj->add_component<engine::rigid_body>().set_is_kinematic(true);
    player_obj->add_component<engine::box_collider>().set_size({0.8f, 2, 0.8f});
    camera = &rig.object("Camera", player_obj).get_transform();
    // With the player at height 1, this puts the camera at 1.7.
    camera->set_local_position({0, 0.7f, 0});
    player = &player_obj->add_component<trackshot::PlayerScript>();
    player->FpsCamera = camera;
    player->LayerToAvoid = engine::layers::default_raycast_mask();
    player_obj->add_component<trackshot::Health>();

    level = &rig.object("Level");
    gm = &rig.game_manager();
    gm->Levels.emplace_back(level);
    const test_support::walking_hud_pieces hud = rig.walking_hud(*gm);
    failed = hud.level_failed;
    countdown = &rig.label(*hud.ui, "CountDown");
    // Hidden at first, so a test can see the slow motion switch it on.
    countdown->object().set_active(false);
    gm->TimerTxt = countdown;
  }

  // The point is in world space and is set after the parent, so a part's place does not depend on
  // how its parent is turned. Without a parent the object goes under the level.
  engine::game_object& object(std::string name, engine::vec3 at, engine::game_object* parent = nullptr) {
    auto& o = s.create_object(std::move(name), parent ? parent : level);
    o.get_transform().set_position(at);
    return o;
  }

  engine::game_object& wall(engine::vec3 at, engine::vec3 size) {
    auto& w = object("Wall", at);
    w.add_component<engine::box_collider>().set_size(size);
    return w;
  }

  // A guard facing the player at `at`, tagged "Enemy", with the eye at head height.
  guard add_guard(engine::vec3 at, std::vector<engine::vec3> escape = {}) {
    guard g;
    g.root = &object("Guard", at);
    g.root->set_tag("Enemy");
    // Half a turn makes the guard look down the z axis, towards a player near the origin.
    g.root->get_transform().set_rotation(engine::euler(0, 180, 0));
    g.anim = &g.root->add_component<engine::animator>();
    engine::anim_state idle, run;
    idle.name = "Idle";
    run.name = "Run";
    g.anim->states = {idle, run};
    auto& body = object("Torso", at + engine::vec3{0, 1, 0}, g.root);
    g.torso = &body.add_component<engine::rigid_body>();
    g.torso->set_is_kinematic(true);
    body.add_component<engine::box_collider>().set_size({0.6f, 1.6f, 0.4f});
    // The smaller z puts the eye in front of the torso, on the player's side.
    auto& eye = object("Eye", at + engine::vec3{0, 1.6f, -0.3f}, g.root);
    g.pistol = &object("Pistol", at + engine::vec3{0.3f, 1.3f, -0.3f}, g.root);
    g.pistol->set_active(false);
    auto& gun = object("Gun", at + engine::vec3{0.3f, 1.3f, -0.4f}, g.root);
    g.flash = &object("Flash", at + engine::vec3{0.3f, 1.3f, -0.6f}, g.root);
    g.flash->set_active(false);

    g.script = &g.root->add_component<trackshot::BodyGuard>();
    g.script->Anim = g.anim;
    g.script->HandsUpPara = "HandsUp";
    g.script->AimPara = "Aim";
    g.script->SpeedParaName = "HandsSpeed";
    g.script->GrabSpeed = 0.5f;
    g.script->Raycaster = &eye;
    g.script->Pistol = g.pistol;
    g.script->MuzzleFlash = g.flash;
    // The shooting script sits on an object of its own, because the pistol starts inactive.
    g.script->ShootingScriptObj = &gun.add_component<trackshot::ShootingScript>();
    g.script->TimeToShoot = 1;
    // The escape points are children of the level and not of the guard, so they stay in place
    // while it runs. An empty list leaves the guard without a route.
    for (std::size_t i = 0; i < escape.size(); ++i)
      g.script->WayTracks.emplace_back(&object("Escape" + std::to_string(i), escape[i]).get_transform());
    return g;
  }

  // The game counts as started only after the scene's own start has run, so code run by that start
  // still sees the flag down.
  void start() {
    s.start();
    gm->IsGameStarted = true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  void run_for(double seconds) {
    // The end is measured on the scene's clock. The small margin in the loop keeps rounding from
    // adding a frame: sixty steps of 1/60 may sum to slightly less than 1.
    const double until = s.clock().time() + seconds;
    while (s.clock().time() + 1e-6 < until) s.run_frame(frame_dt);
  }
  // Turns the player's camera onto a point.
  void aim_at(engine::vec3 point) { camera->look_at(point); }
  [[nodiscard]] double now() const { return s.clock().time(); }

  // The scene must stay ahead of the rig, which is built from it: members are initialised in the
  // order they are declared.
  engine::scene s;
  test_support::game_rig rig;
  engine::game_object* player_obj = nullptr;
  engine::transform* camera = nullptr;
  trackshot::PlayerScript* player = nullptr;
  engine::game_object* level = nullptr;
  trackshot::GameManager* gm = nullptr;
  engine::game_object* failed = nullptr;
  engine::text_label* countdown = nullptr;
};

}  // namespace guard_test
