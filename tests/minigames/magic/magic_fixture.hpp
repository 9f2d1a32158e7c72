/*
 * Builds the scene the magic tests share and drives it frame by frame. The constructor wires the
 * player last, because it is handed the joystick, hints and labels made before it. A test then
 * adds enemies, sources, a track or a boss, calls start(), and calls play() if the game itself has
 * to run. From there tap(), frames() and run_for() move time on, and failed() and live() read the
 * outcome. The structs returned by the add functions hold borrowed pointers into the scene, so
 * they are good only while the arena lives.
 */
#pragma once
// A small magic arena: a game manager with its panels and one active level, a sound manager,
// a camera looking down on the ground, a joystick on a canvas, and the magic player (tagged
// "Player", on a body, with hands, tutorial hints, labels, a progress bar and a shield). Helpers
// add walking enemies, pickups with their elements, a track and the boss; fingers go through
// the scene's input as on a phone. Stepped at 60 frames a second.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/track/WayPoints.hpp"
#include "core/track/WaypointTracker.hpp"
#include "enemies/movers/MovingEnemyController.hpp"
#include "minigames/magic/EnemyBoss.hpp"
#include "minigames/magic/FireElement.hpp"
#include "minigames/magic/MagicPlayer.hpp"
#include "minigames/magic/MoveBossElement.hpp"
#include "minigames/magic/MovingElement.hpp"
#include "platform/anim/animator.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "support/game_rig.hpp"

namespace magic_test {

using engine::game_object;
using engine::vec2;
using engine::vec3;

inline constexpr float frame_dt = 1.0f / 60.0f;
// The joystick pad: 200 pixels wide, centred here.
inline constexpr vec2 stick_centre{200, 200};

// Handles to the parts of one enemy. The collider and skinned mesh sit on the Body child, while
// the tag, rigid body, animator and mover sit on the root.
struct walker {
  game_object* root;
  trackshot::MovingEnemyController* mover;
  engine::animator* anim;
  engine::skinned_mesh_renderer* body;
  game_object* bubble;
};

// The tag and collider for tapping are on the pickup, apart from the holder, so hiding the pickup
// leaves the FireElement's object active.
struct source {
  game_object* holder;  // carries the FireElement
  trackshot::FireElement* fire;
  game_object* pickup;  // tagged "Fire", the tap target
  game_object* ball;    // the first element
  trackshot::MovingElement* element;
};

// held and mover refer to the first element only; once it is thrown the boss points at a
// successor, so read the current one from boss->BossElement.
struct boss {
  game_object* root;
  trackshot::EnemyBoss* boss;
  engine::animator* anim;
  game_object* bar;
  engine::image* fill;
  game_object* held;
  trackshot::MoveBossElement* mover;
};

class arena {
 public:
  // input and rig are built from s, so s must stay declared before them. The fixed seed makes the
  // scene's random choices repeat from run to run. Level comes first because build_flow registers
  // it and object() uses it as the default parent.
  explicit arena(std::uint64_t seed = 7) : s({}, seed), input(engine::input_state::of(s)), rig(s) {
    level = &s.create_object("Level");
    build_flow();
    build_camera();
    build_ui();
    build_player();
  }

  // Without a parent the object goes under Level. Position is given in world space even for a
  // child, which is why callers add the parent's position to the offset.
  game_object& object(std::string name, vec3 position = {0, 0, 0}, game_object* parent = nullptr) {
    auto& o = s.create_object(std::move(name), parent ? parent : level);
    o.get_transform().set_position(position);
    return o;
  }

  walker add_walker(vec3 position, float sight = 6) {
    walker w{};
    w.root = &object("Walker", position);
    w.root->set_tag("Enemy");
    w.root->add_component<engine::rigid_body>().set_is_kinematic(true);
    w.anim = &w.root->add_component<engine::animator>();
    // Body must stay the first child, since tests tap child(0) to hit the box. Centred 1 up and 2
    // high, the box reaches from the root's height to 2 above it.
    auto& body = object("Body", position + vec3{0, 1, 0}, w.root);
    body.add_component<engine::box_collider>().set_size({0.8f, 2, 0.8f});
    w.body = &body.add_component<engine::skinned_mesh_renderer>();
    auto& hit = object("HitPoint", position + vec3{0, 1.2f, 0}, w.root);
    w.bubble = &object("Bubble", position + vec3{0, 1, 0}, w.root);
    w.bubble->set_active(false);
    w.mover = &w.root->add_component<trackshot::MovingEnemyController>();
    w.mover->Player = &player_obj->get_transform();
    w.mover->HitPoint = &hit.get_transform();
    w.mover->SMR = w.body;
    w.mover->Bubble = w.bubble;
    // Chosen against the distance to the player: 10 for an enemy 4 units off that should come, 1
    // for one 10 units off that should stay.
    w.mover->DistanceToCheck = sight;
    return w;
  }

  // An element object of a kind: a trigger sphere on a kinematic body, inactive until grabbed.
  game_object& add_element(std::string tag, vec3 position) {
    // The name takes a copy of the tag before the next line moves it away.
    auto& ball = object(tag + "Ball", position);
    ball.set_tag(std::move(tag));
    ball.add_component<engine::rigid_body>().set_is_kinematic(true);
    auto& sphere = ball.add_component<engine::sphere_collider>();
    // A trigger reports contacts without pushing what it meets, so the outcome of a hit is left to
    // the element's own code.
    sphere.set_is_trigger(true);
    sphere.set_radius(0.2f);
    ball.add_component<trackshot::MovingElement>().Mat.color = engine::color{1, 0.4f, 0, 1};
    ball.set_active(false);
    return ball;
  }

  source add_source(vec3 position, std::string tag = "Fire") {
    source f{};
    f.holder = &object("Source", position);
    f.fire = &f.holder->add_component<trackshot::FireElement>();
    f.pickup = &object("Pickup", position, f.holder);
    // The pickup is tagged Fire whatever the kind; the tag argument reaches the ball alone.
    f.pickup->set_tag("Fire");
    f.pickup->add_component<engine::box_collider>().set_size({1, 1, 1});
    f.ball = &add_element(std::move(tag), position + vec3{0, 1, 0});
    f.element = f.ball->get_component<trackshot::MovingElement>().get();
    f.fire->FireBall = f.ball;
    f.fire->ObjToActivate = f.pickup;
    return f;
  }

  // The track: waypoints in order; a negative count makes an ordinary point, else a stop point
  // that holds until the live count equals it.
  std::vector<game_object*> add_track(const std::vector<vec3>& points,
                                      const std::vector<int>& stops = {}) {
    auto& track = object("Track");
    std::vector<game_object*> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto& w = object("Point" + std::to_string(i), points[i], &track);
      w.add_component<engine::box_collider>().set_is_trigger(true);
      w.get_component<engine::box_collider>()->set_size({1.5f, 3, 1.5f});
      w.add_component<engine::mesh_renderer>();
      auto& tracker = w.add_component<trackshot::WaypointTracker>();
      // stops may be shorter than points, and the size test must come first so that a missing
      // entry makes an ordinary point. With {-1, 5}, point 0 is ordinary and point 1 holds until
      // the live count is 5.
      if (i < stops.size() && stops[i] >= 0) {
        tracker.Stopper = true;
        tracker.KillsToCheck = stops[i];
      }
      out.push_back(&w);
    }
    track.add_component<trackshot::WayPoints>();
    return out;
  }

  boss add_boss(vec3 position) {
    boss b{};
    b.root = &object("Boss", position);
    b.root->set_tag("Enemy");
    b.root->add_component<engine::rigid_body>().set_is_kinematic(true);
    b.anim = &b.root->add_component<engine::animator>();
    auto& body = object("Body", position + vec3{0, 1.5f, 0}, b.root);
    body.add_component<engine::box_collider>().set_size({1.5f, 3, 1.5f});
    auto& smr = body.add_component<engine::skinned_mesh_renderer>();
    auto& hit = object("HitPoint", position + vec3{0, 1.5f, 0}, b.root);
    b.bar = &s.create_object("BossBar", canvas_obj);
    b.bar->set_active(false);
    b.fill = &s.create_object("Fill", b.bar).add_component<engine::image>();
    // Placed in the level and not under the boss. For a boss at (0, 0, 12) it waits at (1, 2, 11),
    // about 11.1 units from the player.
    b.held = &boss_element("BossElement", position + vec3{1, 2, -1});
    b.held->set_active(false);
    b.mover = b.held->get_component<trackshot::MoveBossElement>().get();
    // Each element copies itself for its successor, as the scene's held element does.
    b.mover->ObjToInstantiate = b.held;
    b.boss = &b.root->add_component<trackshot::EnemyBoss>();
    b.boss->Anim = b.anim;
    b.boss->EnemyHealthBar = b.bar;
    b.boss->HealthBar = b.fill;
    b.boss->HitAnims = {"HitA", "HitB", "HitC"};
    b.boss->ThrowParametreName = "Throw";
    b.boss->BossElement = b.held;
    b.boss->BossElementMover = b.mover;
    b.boss->HitPoint = &hit.get_transform();
    b.boss->SMR = &smr;
    return b;
  }

  // Includes one frame but leaves IsGameStarted alone. Keys, fields and objects that matter at the
  // start have to be in place before this call.
  void start() {
    s.start();
    s.run_frame(frame_dt);
  }
  void play() { gm->IsGameStarted = true; }
  // Steps whatever the time scale, so it is the one to use while the game is frozen.
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  // Stops early when the game stands still (time scale 0), since no more time would pass.
  void run_for(double seconds) {
    // Whole frames only: 0.1 seconds is six. The slack of 1e-6 absorbs rounding in the summed
    // clock, which could otherwise cost one frame too many. On a game already frozen the loop ends
    // without stepping.
    const double until = s.clock().time() + seconds;
    while (s.clock().time() + 1e-6 < until && s.clock().time_scale() > 0) s.run_frame(frame_dt);
  }
  [[nodiscard]] double now() const { return s.clock().time(); }

  [[nodiscard]] vec2 screen_of(vec3 world) const {
    const vec3 p = cam->world_to_screen_point(world);
    return {p.x, p.y};
  }
  // One finger down on the world point this frame, lifted the next.
  void tap(vec3 world, int finger = 0) {
    // Worked out once, so the finger lifts where it came down even if the target moves in between.
    // The two frames pass on the game clock as well.
    const vec2 at = screen_of(world);
    input.inject_touch(finger, engine::touch_phase::began, at);
    frames(1);
    input.inject_touch(finger, engine::touch_phase::ended, at);
    frames(1);
  }
  // Aims at the object's origin. A walker's root lies at the foot of its box, so pass its Body
  // instead.
  void tap_object(const game_object& o) { tap(o.get_transform().position()); }

  [[nodiscard]] bool failed() const { return loss_panel->active_self(); }
  [[nodiscard]] int live() const { return gm->AllEnemies; }

  engine::scene s;
  engine::input_state& input;
  test_support::game_rig rig;
  game_object* level = nullptr;
  trackshot::GameManager* gm = nullptr;
  game_object* gameplay_ui = nullptr;
  game_object* win_panel = nullptr;
  game_object* loss_panel = nullptr;
  engine::camera* cam = nullptr;
  game_object* canvas_obj = nullptr;
  engine::joystick* stick = nullptr;
  game_object* player_obj = nullptr;
  trackshot::MagicPlayer* player = nullptr;
  engine::animator* player_anim = nullptr;
  engine::rigid_body* player_body = nullptr;
  game_object* tut1 = nullptr;
  game_object* tut2 = nullptr;
  game_object* tut_level2 = nullptr;
  game_object* shield = nullptr;
  game_object* shield_tut = nullptr;
  engine::text_label* current_level = nullptr;
  engine::text_label* next_level = nullptr;
  engine::slider* bar = nullptr;

 private:
  void build_flow() {
    rig.sound_manager(test_support::rig_sounds::level_complete);
    auto& ui = rig.object("UI");
    gameplay_ui = &rig.object("GamePlayUI", &ui);
    win_panel = &rig.hidden("LevelFinished", &ui);
    loss_panel = &rig.hidden("LevelFailed", &ui);
    gm = &rig.game_manager();
    // Every stored level index plays this one level.
    for (int i = 0; i < 6; ++i) gm->Levels.emplace_back(level);
    gm->Rewards.assign(7, 10);
    gm->GamePlayUI = gameplay_ui;
    gm->LevelFinished = win_panel;
    gm->LevelFailed = loss_panel;
    gm->LevelCompleteDelay = 1;
  }

  void build_camera() {
    auto& c = s.create_object("Camera");
    c.set_tag("MainCamera");
    c.get_transform().set_position({0, 12, -8});
    // From 12 up and 8 back, the camera looks down at about 41 degrees, so places further ahead on
    // the ground appear higher on the screen.
    c.get_transform().look_at(vec3{0, 0, 6});
    cam = &c.add_component<engine::camera>();
  }

  void build_ui() {
    canvas_obj = &rig.canvas().object();
    auto& pad = s.create_object("Joystick", canvas_obj);
    auto& r = pad.add_component<engine::rect_layout>();
    // Both anchors at the lower left corner make the position count from there, so stick_centre
    // serves as a touch point too. The pad spans 100 to 300 on each axis, which puts its edge 100
    // pixels from the centre.
    r.set_anchors({0, 0}, {0, 0});
    r.set_anchored_position(stick_centre);
    r.set_size_delta({200, 200});
    pad.add_component<engine::image>();
    stick = &pad.add_component<engine::joystick>();
    current_level =
        &s.create_object("CurrentLevel", canvas_obj).add_component<engine::text_label>();
    next_level = &s.create_object("NextLevel", canvas_obj).add_component<engine::text_label>();
    bar = &s.create_object("Progress", canvas_obj).add_component<engine::slider>();
    // Tut1 alone starts active: the player has to hide it when the stored keys say so, while the
    // other hints have to be shown.
    tut1 = &s.create_object("Tut1", canvas_obj);
    tut2 = &s.create_object("Tut2", canvas_obj);
    tut2->set_active(false);
    tut_level2 = &s.create_object("TutForLevel2", canvas_obj);
    tut_level2->set_active(false);
    shield_tut = &s.create_object("UseShieldTut", canvas_obj);
    shield_tut->set_active(false);
  }

  void build_player() {
    player_obj = &object("MagicPlayer", {0, 1, 0});
    player_obj->set_tag("Player");
    player_body = &player_obj->add_component<engine::rigid_body>();
    // Nothing here builds a floor, so gravity would make the player fall. The frozen rotation
    // keeps contacts from tipping it.
    player_body->set_use_gravity(false);
    player_body->set_freeze_rotation(true);
    player_obj->add_component<engine::box_collider>().set_size({0.8f, 2, 0.8f});
    player_anim = &player_obj->add_component<engine::animator>();
    auto& body = object("Body", {0, 1, 0}, player_obj);
    // The hover test repeats the places of the hands as offsets from the player, so both must
    // change together.
    auto& fire_hand = object("FireHand", {0.5f, 2, 0.5f}, player_obj);
    auto& electric_hand = object("ElectricHand", {-0.5f, 2, 0.5f}, player_obj);
    auto& bubble_hand = object("BubbleHand", {0, 2.5f, 0.5f}, player_obj);
    shield = &object("Shield", {0, 1, 0}, player_obj);
    shield->set_active(false);
    player = &player_obj->add_component<trackshot::MagicPlayer>();
    player->Anim = player_anim;
    player->Idle = "Idle";
    player->Walk = "Walk";
    player->Grab = "Grab";
    player->Throw = "Throw";
    player->Tut1 = tut1;
    player->Tut2 = tut2;
    player->TutForLevel2 = tut_level2;
    player->joystick = stick;
    player->HoldingFirePosition = &fire_hand.get_transform();
    player->HoldingElectricPosition = &electric_hand.get_transform();
    player->HoldingBubblePosition = &bubble_hand.get_transform();
    player->ProgressionBar = bar;
    player->PlayerRot = &body.get_transform();
    // The walk tests expect this value back after a stop point has set the speed to 0.
    player->WalkingSpeed = 5;
    player->RaycastLayerToAvoid = engine::layer_mask{};
    player->CurrentLevel = current_level;
    player->NextLevel = next_level;
    player->ShieldEffectToActivate = shield;
    player->UseShieldTut = shield_tut;
  }

  game_object& boss_element(std::string name, vec3 position) {
    auto& e = object(std::move(name), position);
    e.add_component<engine::rigid_body>().set_is_kinematic(true);
    auto& sphere = e.add_component<engine::sphere_collider>();
    sphere.set_is_trigger(true);
    sphere.set_radius(0.1f);
    e.add_component<trackshot::MoveBossElement>();
    // The size a fresh element starts from; the rhythm test expects the successor at 2 and reckons
    // the swelling from it.
    e.get_transform().set_local_scale(vec3{2});
    return e;
  }
};

}  // namespace magic_test
