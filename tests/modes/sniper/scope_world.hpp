/*
 * Builds a small level in memory and steps it by hand, so that a test can drive SniperScope and
 * watch its effects through plain pointers. The constructor wires the level, panels and rifle; a
 * test then adds targets, aims, calls start() and presses. Frames run through start(), frames(),
 * run_for() and press(), so what is read right after a bare dispatch() is the effect of that call
 * alone. Targets go in before start(), as the tests read the enemy count straight after it.
 */
#pragma once
// A sniper's post in miniature: the game manager with its panels and reserve, a camera on the
// rifle with its recoil, the scope overlay, cross-hair and scope button, and targets built as the
// level's templates build them, stepped at 60 frames a second.

#include <string>

#include "core/GameManager.hpp"
#include "enemies/shooting/TargetShoot.hpp"
#include "modes/recoil/GenericRecoil.hpp"
#include "modes/sniper/SniperScope.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "support/game_rig.hpp"

namespace scope_test {

inline constexpr float frame_dt = 1.0f / 60.0f;

// Borrowed pointers to objects created in the scene, good for no longer than the world that made
// them.
struct target {
  engine::game_object* root = nullptr;
  engine::animator* anim = nullptr;  // on the first child, as a rigged model carries it
  trackshot::TargetShoot* shooter = nullptr;
  engine::rigid_body* chest = nullptr;
  engine::rigid_body* legs = nullptr;
  engine::game_object* gun = nullptr;
};

// Mesh and collider sit on the root while the blast is its child, so the drum can vanish by
// switching off two components and the blast can still be shown.
struct explosive {
  engine::game_object* root = nullptr;
  engine::mesh_renderer* mesh = nullptr;
  engine::box_collider* collider = nullptr;
  engine::game_object* blast = nullptr;
};

class world {
 public:
  explicit world(int reserve = 6, std::uint64_t seed = 9) : s({}, seed), game(s) {
    level = &game.object("Level");
    gm = &game.game_manager();
    gm->Levels.emplace_back(level);
    gm->LevelCompleteDelay = 1;
    gm->Rewards = {100, 100};
    game.sound_manager(test_support::rig_sounds::level_complete);
    const test_support::walking_hud_pieces hud = game.walking_hud(*gm);
    gm->MaxBullets = reserve;
    failed = hud.level_failed;
    finished = hud.level_finished;
    engine::game_object& ui = *hud.ui;

    // The camera sits on the rifle itself and the recoil is pointed at the child Kick, so moving
    // Kick carries the arms and the flash along but leaves the line of aim alone.
    auto& rifle = s.create_object("Rifle");
    rifle.get_transform().set_position({0, 1.7f, 0});
    camera = &rifle.add_component<engine::camera>();
    recoil = &rifle.add_component<trackshot::GenericRecoil>();
    auto& kick = s.create_object("Kick", &rifle);
    recoil->RecoilPosition = &kick.get_transform();
    recoil->RotationPoint = &kick.get_transform();
    arms = &s.create_object("Arms", &kick).add_component<engine::mesh_renderer>();
    flash = &game.hidden("MuzzleFlash", &kick);
    overlay = &game.hidden("ScopeOverlay", &ui);
    crosshair = &s.create_object("CrossHair", &ui);
    scope_button = &s.create_object("ScopeButton", &ui).add_component<engine::button>();

    scope = &rifle.add_component<trackshot::SniperScope>();
    scope->Anim = &rifle.add_component<engine::animator>();
    scope->WeaponAnim = &kick.add_component<engine::animator>();
    scope->ScopeUI = overlay;
    scope->MainCam = camera;
    scope->AllMeshRend.emplace_back(arms);
    scope->TimeToDeactiveMuzzleFlash = 0.1f;
    scope->MuzzleFlash = flash;
    scope->ReloadTime = 1.5f;
    scope->ScopeButton = scope_button;
    scope->Recoil = recoil;
    scope->Crosshair = crosshair;

    // The box is 1 high and centred half a unit down, which puts its top face at y = 0, where the
    // targets stand.
    auto& ground = object("Ground", {0, -0.5f, 0});
    ground.add_component<engine::box_collider>().set_size({200, 1, 400});
  }

  // Without a parent the object goes under the level. Positions are world positions: a child is
  // given its root's place plus an offset, not the offset alone.
  engine::game_object& object(std::string name, engine::vec3 at, engine::game_object* parent = nullptr) {
    auto& o = s.create_object(std::move(name), parent ? parent : level);
    o.get_transform().set_position(at);
    return o;
  }
  engine::rigid_body& part(const char* name, engine::vec3 at, engine::vec3 size, engine::game_object& root) {
    auto& o = object(name, at, &root);
    auto& body = o.add_component<engine::rigid_body>();
    // Kinematic, so the part holds its place against gravity while the target lives; the tests
    // expect a kill to clear the flag.
    body.set_is_kinematic(true);
    o.add_component<engine::box_collider>().set_size(size);
    return body;
  }

  // A lookout tagged "Enemy": its model (with the animator) first, then two body parts and a
  // rifle tagged "Gun" held out in front, to its left as the rifle sees it.
  target add_target(engine::vec3 at) {
    target t;
    t.root = &object("Lookout", at);
    t.root->set_tag("Enemy");
    t.anim = &object("Model", at, t.root).add_component<engine::animator>();
    t.legs = &part("Legs", at + engine::vec3{0, 0.5f, 0}, {0.5f, 1, 0.4f}, *t.root);
    t.chest = &part("Chest", at + engine::vec3{0, 1.4f, 0}, {0.6f, 0.8f, 0.4f}, *t.root);
    t.gun = &object("Rifle", at + engine::vec3{0.45f, 1.3f, -0.6f}, t.root);
    t.gun->set_tag("Gun");
    // Centred on x 0.45 and 0.5 wide, the box covers x 0.2 to 0.7 of a target at x 0, so a shot
    // along x = 0 passes beside it and reaches the chest.
    t.gun->add_component<engine::box_collider>().set_size({0.5f, 0.3f, 0.3f});
    t.shooter = &t.root->add_component<trackshot::TargetShoot>();
    return t;
  }

  explosive add_explosive(engine::vec3 at) {
    explosive e;
    e.root = &object("Barrel", at);
    e.root->set_tag("Explosive");
    e.mesh = &e.root->add_component<engine::mesh_renderer>();
    e.collider = &e.root->add_component<engine::box_collider>();
    e.blast = &game.hidden("Blast", e.root);
    e.blast->get_transform().set_position(at);
    return e;
  }

  void start() {
    s.start();
    gm->IsGameStarted = true;
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  // Runs whole frames, so a wait rounds up: 0.08 s is 4.8 frames and runs five. The 1e-6 keeps
  // rounding in the clock from adding a tenth frame to a wait such as 0.15 s, which is nine.
  void run_for(double seconds) {
    const double until = s.clock().time() + seconds;
    while (s.clock().time() + 1e-6 < until) s.run_frame(frame_dt);
  }
  void aim_at(engine::vec3 p) { camera->get_transform().look_at(p); }
  // One press of the fire control, then the frames of its shot window.
  void press() {
    s.dispatch([&] { scope->Shoot(); });
    run_for(0.15);
  }

  // Must stay above game: members are built in declaration order and game is constructed from s.
  // It also outlives game on destruction.
  engine::scene s;
  test_support::game_rig game;
  engine::game_object* level = nullptr;
  trackshot::GameManager* gm = nullptr;
  engine::game_object* failed = nullptr;
  engine::game_object* finished = nullptr;
  engine::camera* camera = nullptr;
  trackshot::GenericRecoil* recoil = nullptr;
  engine::mesh_renderer* arms = nullptr;
  engine::game_object* flash = nullptr;
  engine::game_object* overlay = nullptr;
  engine::game_object* crosshair = nullptr;
  engine::button* scope_button = nullptr;
  trackshot::SniperScope* scope = nullptr;
};

}  // namespace scope_test
