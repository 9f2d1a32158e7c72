/*
 * Wires a complete gun post into one scene, so that a test only has to build a world, call start,
 * aim and shoot, then read the outcome from public pointers. The constructor makes the player,
 * level and manager first, then the HUD, then the helicopter, then the gun, because the later
 * pieces are handed pointers to the earlier ones. Shooter and target meet in one slider: the
 * helicopter and the gun both hold the same health bar. Time moves only through start, frames and
 * run_for, which run the scene in steps of frame_dt.
 */
#pragma once
// A gun post in miniature: the game manager with its panels, the walking player whose look the
// gun takes over, the gun camera with its recoil and flash, the gunner HUD (health bar, strip,
// marker and flag), and a helicopter built as the level's template builds it (body collider,
// fires, guns, explosion with a loose piece, rotor and crash sounds) on a route that drifts,
// stepped at 60 frames a second.

#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "modes/gunner/AkShooting.hpp"
#include "modes/gunner/DebrisBurst.hpp"
#include "modes/gunner/HelicopterController.hpp"
#include "modes/gunner/Move.hpp"
#include "modes/gunner/RotaryWingCrashBehaviour.hpp"
#include "modes/recoil/GenericRecoil.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/slider.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"
#include "support/game_rig.hpp"

namespace gunner_test {

inline constexpr float frame_dt = 1.0f / 60.0f;
// Shared by the helicopter root, its body, the blast and the first aim, so that they line up;
// moving it moves all four together.
inline constexpr engine::vec3 heli_start{0, 20, 60};

// Knobs for one world, read only while it is being built; changing a settings object afterwards
// has no effect. The bar's range is fixed at 0 to 100, so keep health within it if the bar is to
// show it.
struct settings {
  float health = 100;
  float damage = 10;
  float fire_rate = 10;
  float countdown = 30;
  // Where the helicopter falls to, and how fast.
  engine::vec3 crash_point{0, 0, 60};
  float fall_speed = 10;
  // The flight track; empty: it hovers where it starts.
  std::vector<engine::vec3> track;
  // Given to the Move on the route, which is the parent of both helicopter and waypoints; at zero
  // the route has no speed of its own.
  float route_speed = 0;
};

class world {
 public:
  // The second argument of the scene is a fixed random seed, so runs repeat. Components are only
  // added and linked here; the scene does not start until start(), which leaves a test room to
  // alter fields first.
  explicit world(const settings& k = {}) : s({}, 5), game(s) {
    player = &game.tagged_player({0, 1, 0});
    player_script = &player->add_component<trackshot::PlayerScript>();
    player_script->FpsCamera = &player->get_transform();
    look = &player->add_component<trackshot::FirstPersonController>();
    look->FpsCamera = &player->get_transform();
    auto& own_cam = game.object("OwnCamera", player);
    own_camera = &own_cam.add_component<engine::camera>();
    own_ears = &own_cam.add_component<engine::audio_listener>();

    level = &game.object("Level");
    gm = &game.game_manager();
    gm->Levels.emplace_back(level);
    gm->LevelCompleteDelay = 1;
    gm->Rewards = {100, 100};
    game.sound_manager();
    const test_support::walking_hud_pieces hud = game.walking_hud(*gm);
    failed = hud.level_failed;
    finished = hud.level_finished;
    build_hud(*hud.ui);
    build_helicopter(k);
    build_gun(k);
  }

  // The flag is raised after the scene has started and before the first frame, so that frame
  // already sees a game in play. With play false the flag is left alone. One frame has passed on
  // return.
  void start(bool play = true) {
    s.start();
    if (play) gm->IsGameStarted = true;
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  // The small tolerance keeps rounding in the summed frame times from adding a frame: 0.5 s gives
  // 30 frames, not 31. A time between frames rounds up, so 0.01 s still runs one.
  void run_for(double seconds) {
    const double until = s.clock().time() + seconds;
    while (s.clock().time() + 1e-6 < until) s.run_frame(frame_dt);
  }
  void aim_at(engine::vec3 p) { gun_camera->get_transform().look_at(p); }
  // Calls the gun directly through the scene's dispatch, with no frame run between the shots; use
  // frames or run_for to let time pass.
  void shoot(int times) {
    for (int i = 0; i < times; ++i) s.dispatch([&] { gun->Shoot(); });
  }
  [[nodiscard]] engine::vec3 heli_position() const { return heli_root->get_transform().position(); }

  // Must stay declared before game, which is constructed from it. The pointers below refer to
  // objects inside this scene and are valid only as long as it lives.
  engine::scene s;
  test_support::game_rig game;
  engine::game_object* player = nullptr;
  trackshot::PlayerScript* player_script = nullptr;
  trackshot::FirstPersonController* look = nullptr;
  engine::camera* own_camera = nullptr;
  engine::audio_listener* own_ears = nullptr;
  engine::game_object* level = nullptr;
  trackshot::GameManager* gm = nullptr;
  engine::game_object* failed = nullptr;
  engine::game_object* finished = nullptr;

  // One slider with two users: HeliSlider on the helicopter and HeliHealth on the gun.
  engine::slider* heli_bar = nullptr;
  engine::game_object* strip = nullptr;
  engine::game_object* marker = nullptr;
  engine::game_object* flag = nullptr;

  engine::game_object* route = nullptr;
  trackshot::Move* mover = nullptr;
  engine::game_object* heli_root = nullptr;
  trackshot::HelicopterController* heli = nullptr;
  trackshot::RotaryWingCrashBehaviour* crash = nullptr;
  engine::game_object* left_fire = nullptr;
  engine::game_object* right_fire = nullptr;
  engine::game_object* centre_fire = nullptr;
  engine::game_object* gun_flash = nullptr;
  engine::game_object* boom = nullptr;
  engine::rigid_body* debris = nullptr;
  engine::audio_source* fan = nullptr;
  engine::audio_source* fall = nullptr;
  engine::game_object* crash_site = nullptr;

  engine::camera* gun_camera = nullptr;
  trackshot::GenericRecoil* recoil = nullptr;
  engine::game_object* muzzle_flash = nullptr;
  trackshot::AkShooting* gun = nullptr;

 private:
  // Has to run before build_helicopter and build_gun, which store heli_bar, strip, marker and
  // flag. Marker and flag are children of the strip, 400 units apart, and so show only when the
  // strip does.
  void build_hud(engine::game_object& ui) {
    heli_bar = &game.hidden("HeliHealth", &ui).add_component<engine::slider>();
    heli_bar->set_range(0, 100);
    strip = &game.hidden("Strip", &ui);
    marker = &game.object("Marker", strip);
    flag = &game.object("Flag", strip);
    marker->get_transform().set_local_position({-200, 0, 0});
    flag->get_transform().set_local_position({200, 0, 0});
  }

  // Sets the world position after parenting, so p is a world point whatever the parent's place: a
  // body put at heli_start under a root at heli_start has no local offset.
  engine::game_object& at(std::string name, engine::vec3 p, engine::game_object* parent) {
    auto& o = game.object(std::move(name), parent);
    o.get_transform().set_position(p);
    return o;
  }

  void build_helicopter(const settings& k) {
    route = &at("Route", {0, 0, 0}, level);
    heli_root = &at("Helicopter", heli_start, route);
    heli_root->set_tag("Enemy");
    heli_root->add_component<engine::rigid_body>().set_is_kinematic(true);
    // The collider sits on a child, while the Enemy tag and the kinematic body are on the root.
    at("Body", heli_start, heli_root).add_component<engine::box_collider>().set_size({2, 2, 4});
    left_fire = &game.hidden("LeftFire", heli_root);
    right_fire = &game.hidden("RightFire", heli_root);
    centre_fire = &game.hidden("CentreFire", heli_root);
    gun_flash = &game.hidden("GunFlash", heli_root);
    fan = &heli_root->add_component<engine::audio_source>();
    fan->clip = "rotor";
    fan->loop = true;

    boom = &game.hidden("Boom", heli_root);
    boom->get_transform().set_position(heli_start);
    boom->add_component<trackshot::DebrisBurst>();
    // One unit to the side of the blast's centre, so the piece has a direction to fly in; it is
    // kinematic at first and does not drop by itself.
    auto& piece = at("Piece", heli_start + engine::vec3{1, 0, 0}, boom);
    debris = &piece.add_component<engine::rigid_body>();
    debris->set_is_kinematic(true);
    piece.add_component<engine::box_collider>().set_size({0.3f, 0.3f, 0.3f});

    // Hung under the level and not the route, so a drifting route does not carry the crash point
    // along.
    crash_site = &at("CrashSite", k.crash_point, level);
    fall = &crash_site->add_component<engine::audio_source>();
    fall->clip = "crash";
    // Without this the crash clip could sound as soon as the scene starts.
    fall->play_on_awake = false;

    crash = &heli_root->add_component<trackshot::RotaryWingCrashBehaviour>();
    crash->CrashPosition = &crash_site->get_transform();
    crash->RotaryWingMoveSpeedOnCrash = k.fall_speed;
    crash->FallSounds = fall;
    crash->FanSound = fan;

    // Sits on the route, so its motion carries the helicopter and the waypoints together.
    mover = &route->add_component<trackshot::Move>();
    mover->heli = crash;
    mover->speed = k.route_speed;

    heli = &heli_root->add_component<trackshot::HelicopterController>();
    // Waypoints are given in world coordinates but become children of the route. An empty track
    // adds none, and WayTracks stays empty.
    for (std::size_t i = 0; i < k.track.size(); ++i)
      heli->WayTracks.emplace_back(
          &at("Waypoint" + std::to_string(i), k.track[i], route).get_transform());
    heli->crashBehaviour = crash;
    heli->MuzzleFlashes.emplace_back(gun_flash);
    heli->HeliSlider = heli_bar;
    heli->Health = k.health;
    heli->LerpSpeed = 2;
    heli->LeftFire = left_fire;
    heli->RightFire = right_fire;
    heli->CentreFire = centre_fire;
    heli->Boom = boom;
    heli->movescript = mover;
  }

  void build_gun(const settings& k) {
    auto& post = at("Gun", {0, 2, 0}, level);
    gun_camera = &post.add_component<engine::camera>();
    recoil = &post.add_component<trackshot::GenericRecoil>();
    // One node serves as both the kick position and the pivot. The camera is on the post above it,
    // so recoil shifts this node and the flash below it without spoiling the aim.
    auto& kick = game.object("Kick", &post);
    recoil->RecoilPosition = &kick.get_transform();
    recoil->RotationPoint = &kick.get_transform();
    muzzle_flash = &game.hidden("MuzzleFlash", &kick);

    gun = &post.add_component<trackshot::AkShooting>();
    gun->OrigCam = own_camera;
    gun->CamAudioListener = own_ears;
    gun->FpsCamera = gun_camera;
    gun->fpsScript = look;
    gun->AkMainCam = &post.get_transform();
    gun->WeaponFireRate = k.fire_rate;
    gun->recoil = recoil;
    gun->MuzzleFlash = muzzle_flash;
    gun->HeliHealth = heli_bar;
    // All bits set, so no layer is left out.
    gun->layerMask = engine::layer_mask{~0u};
    gun->HeliHealthToReduce = k.damage;
    gun->ReachUIRoot = &strip->get_transform();
    gun->ReachUI = &marker->get_transform();
    gun->FlagUI = &flag->get_transform();
    gun->MoveUIDur = k.countdown;
    // From the post at height 2 this looks 18 up over 60 forward, about 17 degrees, at the middle
    // of the body. Once the helicopter moves, a test has to aim again.
    aim_at(heli_start);
  }
};

}  // namespace gunner_test
