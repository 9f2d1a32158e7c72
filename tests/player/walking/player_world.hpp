/*
 * Builds a complete level in the constructor of PlayerWorld, starts its scene and runs one frame,
 * so a test gets a world that is ready but not yet playing. The test describes the level in
 * world_options, whose track is a list of points made by plain, stop and last. The build steps
 * share the members of PlayerWorld: the HUD comes first because the player and the levels use what
 * it stores. After that the test calls start_play and moves time itself with step, seconds or
 * run_until, reading the results through the public pointers.
 */
#pragma once
// A small walking level for the player's tests: a game manager with its HUD pieces, a sound
// manager, the player rig (body, camera, arms, muzzle flash) on a ground, a track of waypoints
// inside the third of three level objects, and a row of targets tagged "Enemy".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "core/SoundManager.hpp"
#include "core/rules/take_out.hpp"
#include "core/track/StopTrack.hpp"
#include "core/track/WayPoints.hpp"
#include "platform/anim/animator.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/Health.hpp"
#include "player/walking/PlayerScript.hpp"
#include "support/game_rig.hpp"

namespace player_test {

using engine::vec3;

// One waypoint of the test track; the flags are the StopTrack's own.
struct point {
  vec3 position;
  // Left empty for a point that keeps the StopTrack's defaults; build_track tests it before the
  // call, since calling an empty std::function throws.
  std::function<void(trackshot::StopTrack&)> setup = {};
};

inline point plain(vec3 p) { return {p}; }
// The count is captured by value because the function runs later, in build_track, when this call's
// argument is gone.
inline point stop(vec3 p, int kills) {
  return {p, [kills](trackshot::StopTrack& t) {
            t.IsStopTrack = true;
            t.EnemiesKillToCheck = kills;
          }};
}
inline point last(vec3 p) {
  return {p, [](trackshot::StopTrack& t) { t.IsLastOnce = true; }};
}

struct world_options {
  std::vector<point> track;
  int enemies = 3;
  // The level object that holds the track; index 2 is the one whose player follows heights.
  int level = 0;
  // Without ground the body has nothing to stand on, and gravity already acts in the constructor's
  // first frame. A test that needs a fixed height has to switch gravity off and then reset
  // velocity and position.
  bool ground = true;
  float walking_speed = 5;
  // Adds more to the level before the scene starts.
  std::function<void(engine::scene&, engine::game_object& level)> furnish = {};
};

// The scene is the one object owned here through a smart pointer. The raw pointers only refer to
// its contents, so they must not be used once the world is gone.
class PlayerWorld {
 public:
  // Declared before the scene so that it is destroyed after it: the scene is given this object's
  // address in its services.
  engine::silent_audio_output audio;
  std::unique_ptr<engine::scene> scene;

  trackshot::GameManager* gm = nullptr;
  trackshot::SoundManager* sounds = nullptr;
  trackshot::PlayerScript* player = nullptr;
  trackshot::FirstPersonController* look = nullptr;
  trackshot::Health* health = nullptr;
  // Stays null, with points empty, when the options hold no track.
  trackshot::WayPoints* track = nullptr;
  std::vector<trackshot::StopTrack*> points;
  std::vector<engine::game_object*> enemies;
  std::vector<engine::game_object*> levels;
  std::vector<engine::game_object*> bullet_images;
  engine::rigid_body* body = nullptr;
  engine::animator* arms = nullptr;
  engine::transform* camera = nullptr;
  engine::image* cross_hair = nullptr;
  engine::image* fill = nullptr;
  engine::slider* progress = nullptr;
  engine::game_object* touch_pad = nullptr;
  engine::game_object* pistol_bullets = nullptr;
  engine::game_object* muzzle_flash = nullptr;
  engine::game_object* ladder_pose = nullptr;
  engine::game_object* zipline_pose = nullptr;
  engine::game_object* level_failed = nullptr;

  explicit PlayerWorld(const world_options& o) {
    engine::scene_services services;
    services.audio = &audio;
    scene = std::make_unique<engine::scene>(services);
    engine::scene& s = *scene;
    // Written before any object is built, and with the same index that build_levels uses to choose
    // the level object it fills.
    s.keys().set_int("Level", o.level);
    test_support::game_rig rig(s);
    // Must run before build_player, which hands on the progress slider, and before build_levels,
    // which adds to the game manager's list.
    build_hud(rig);
    build_sounds(rig);
    build_player(s, rig, o.walking_speed);
    build_levels(s, o);
    // By now the references between the objects are set and furnish has run, so the scripts start
    // in a finished level.
    s.start();
    // The first frame: the game manager counts the enemies, the player finds its track.
    step();
  }

  // Only sets the flag; the game reacts to it in the frames that follow.
  void start_play() { gm->IsGameStarted = true; }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene->run_frame(engine::game_clock::default_fixed_delta);
  }
  // The added 0.5 rounds to the nearest whole frame. For 0.1 s the quotient is about 5 and gives 5
  // frames; without it a quotient just under 5 would be cut to 4.
  void seconds(float t) { step(static_cast<int>(t / engine::game_clock::default_fixed_delta + 0.5f)); }
  // Runs until the condition holds, at most `limit` seconds; false if it never did.
  template <class F>
  bool run_until(F&& done, float limit = 30) {
    // The condition is tested before each step, so one that already holds costs no frame.
    for (int i = 0; i * 0.02f < limit; ++i) {
      if (done()) return true;
      step();
    }
    // The last step may have met the condition, so it is tested once more.
    return done();
  }
  // Takes an enemy out the way the game does: retag, then recount.
  void kill(int i) { trackshot::take_out(*enemies.at(i)); }
  [[nodiscard]] vec3 player_position() const { return player->get_transform().position(); }

 private:
  static engine::game_object& child(engine::scene& s, const char* name, engine::game_object* parent) {
    return s.create_object(name, parent);
  }

  void build_hud(test_support::game_rig& rig) {
    gm = &rig.game_manager();
    // The rig is a local of the constructor, so the pointers that tests need later are copied into
    // members here.
    const test_support::walking_hud_pieces hud = rig.walking_hud(*gm);
    cross_hair = hud.cross_hair;
    fill = hud.fill;
    touch_pad = hud.touch_pad;
    pistol_bullets = hud.pistol_bullets;
    bullet_images = hud.bullet_images;
    progress = hud.progress;
    level_failed = hud.level_failed;
  }

  void build_sounds(test_support::game_rig& rig) {
    sounds = &rig.sound_manager();
    sounds->TimeToPlayFootStepSound = 0.4f;
  }

  void build_player(engine::scene& s, test_support::game_rig& rig, float walking_speed) {
    auto& p = rig.tagged_player({0, 1, 0});
    body = &p.add_component<engine::rigid_body>();
    // Keeps physics from tipping or spinning the body, which leaves its turning to the scripts.
    body->set_freeze_rotation(true);
    auto& capsule = p.add_component<engine::capsule_collider>();
    capsule.set_radius(0.4f);
    capsule.set_height(2);
    player = &p.add_component<trackshot::PlayerScript>();
    look = &p.add_component<trackshot::FirstPersonController>();
    health = &p.add_component<trackshot::Health>();

    auto& cam = child(s, "FpsCamera", &p);
    // With the body at height 1 the camera looks from 1.7, the height at which tests place what
    // the aim ray should meet.
    cam.get_transform().set_local_position({0, 0.7f, 0});
    camera = &cam.get_transform();
    auto& arm_object = child(s, "Arms", &cam);
    arms = &arm_object.add_component<engine::animator>();
    muzzle_flash = &child(s, "MuzzleFlash", &arm_object);
    // Starts hidden, so a test that finds it active knows that something switched it on.
    muzzle_flash->set_active(false);
    auto& muzzle = child(s, "ShootingPoint", &arm_object);
    ladder_pose = &child(s, "LadderPose", &cam);
    ladder_pose->set_active(false);
    zipline_pose = &child(s, "ZiplinePose", &cam);
    zipline_pose->set_active(false);
    auto& tracer = s.create_object("BulletTracer");
    s.make_template(tracer);
    auto& puff = s.create_object("BloodPuff");
    s.make_template(puff);

    player->Anim = arms;
    player->PlayerRot = &p.get_transform();
    player->FpsCamera = camera;
    player->rb = body;
    player->MuzzleFlash = muzzle_flash;
    player->ShootingPoint = &muzzle.get_transform();
    player->BulletPrefab = &tracer;
    player->EnemyBloodEffect = &puff;
    player->LadderObj = ladder_pose;
    player->ZiplineObj = zipline_pose;
    player->orientation = &p.get_transform();
    player->ProgressionBar = progress;
    player->WalkingSpeed = walking_speed;
    player->TimeToDeactiveMuzzleFlash = 0.05f;
    player->ReloadTime = 1;
    player->LayerToAvoid = engine::layer_mask{1u};  // Default only
    player->walk = "Walk";
    player->idleAnim = "Idle";
    player->ShootAnim = "Shoot";
    player->ReloadAnim = "Reload";
    player->LandAnim = "Land";
    look->FpsCamera = camera;
    look->TouchpadLook.lockCursor = false;
  }

  void build_levels(engine::scene& s, const world_options& o) {
    // Three level objects exist whichever is chosen, but only the chosen one gets ground, track
    // and targets.
    for (int i = 0; i < 3; ++i) {
      levels.push_back(&s.create_object(("Level" + std::to_string(i)).c_str()));
      gm->Levels.emplace_back(levels.back());
    }
    // at() throws for an index outside 0 to 2 instead of reading past the list.
    engine::game_object* level = levels.at(o.level);
    if (o.ground) {
      auto& g = child(s, "Ground", level);
      // Half the thickness of 1 below zero puts the top at height 0, just where the player's
      // capsule ends: height 2, centred at 1.
      g.get_transform().set_position({0, -0.5f, 0});
      g.add_component<engine::box_collider>().set_size({200, 1, 200});
    }
    build_track(s, *level, o);
    // Runs after the track is built and before the targets are, so a callback can't count on
    // finding the targets.
    if (o.furnish) o.furnish(s, *level);
    for (int i = 0; i < o.enemies; ++i) {
      auto& e = child(s, ("Target" + std::to_string(i)).c_str(), level);
      e.set_tag("Enemy");
      // The row starts at x -20 with 3 between neighbours. The default three stand at -20, -17 and
      // -14, off to the side of a track along x 0.
      e.get_transform().set_position({-20.0f + 3.0f * i, 1, 60});
      e.add_component<engine::box_collider>().set_size({1, 2, 1});
      enemies.push_back(&e);
    }
  }

  // Without points there is no track at all (a shooting range).
  void build_track(engine::scene& s, engine::game_object& level, const world_options& o) {
    if (o.track.empty()) return;
    auto& t = child(s, "Track", &level);
    track = &t.add_component<trackshot::WayPoints>();
    for (std::size_t i = 0; i < o.track.size(); ++i) {
      auto& w = child(s, ("Point" + std::to_string(i)).c_str(), &t);
      // Out of the aim ray's way, as in the levels.
      w.set_layer(engine::layers::ignore_raycast);
      w.get_transform().set_position(o.track[i].position);
      auto& trigger = w.add_component<engine::box_collider>();
      // A trigger reports the player's arrival without blocking its way.
      trigger.set_is_trigger(true);
      // Half the width is 0.75 and the capsule's radius 0.4, so a player coming straight on
      // touches the trigger about 1.15 before the point's centre.
      trigger.set_size({1.5f, 3, 1.5f});
      w.add_component<engine::mesh_renderer>();
      auto& stop_track = w.add_component<trackshot::StopTrack>();
      // The flags are set before the scene starts, so the StopTrack never runs a frame without
      // them.
      if (o.track[i].setup) o.track[i].setup(stop_track);
      // Keeps the order of the options: points[1] belongs to track[1].
      points.push_back(&stop_track);
    }
  }
};

}  // namespace player_test
