#pragma once
// A small stage for the lesser characters: the player (kinematic, with its box collider and its
// move point 3 units ahead), a game manager with the walking HUD and one level, a canvas and a
// sound manager, stepped at 60 frames a second. Objects built before start() are created then,
// the level's after the game manager.

#include <string>

#include "core/GameManager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "player/walking/PlayerScript.hpp"
#include "support/game_rig.hpp"

namespace movers_test {

inline constexpr float frame_dt = 1.0f / 60.0f;

class stage {
 public:
  explicit stage(std::uint64_t seed = 11) : s({}, seed) {
    test_support::game_rig rig(s);
    player_obj = &rig.tagged_player({0, 1, 0});
    player_obj->add_component<engine::rigid_body>().set_is_kinematic(true);
    player_obj->add_component<engine::box_collider>().set_size({0.8f, 2, 0.8f});
    player = &player_obj->add_component<trackshot::PlayerScript>();
    move_point = &rig.object("EnemyMovePoint", player_obj).get_transform();
    move_point->set_local_position({0, -1, 3});
    player->EnemyMovePoint = move_point;

    // Inactive, as levels wait in the game scene: the game manager activates it when it is
    // created, so the level's components are created after it, as in the game.
    level = &s.create_object("Level");
    level->set_active(false);
    gm = &rig.game_manager();
    gm->Levels.emplace_back(level);
    hud = rig.walking_hud(*gm);
    gm->MainMenu = &rig.object("MainMenu", hud.ui);
    rig.sound_manager(test_support::rig_sounds::level_complete);
    canvas_obj = &rig.canvas().object();
  }

  engine::game_object& object(std::string name, engine::vec3 position = {0, 0, 0},
                              engine::game_object* parent = nullptr) {
    auto& o = s.create_object(std::move(name), parent ? parent : level);
    o.get_transform().set_position(position);
    return o;
  }
  // A solid box, as a wall between a character and the player.
  engine::game_object& wall(engine::vec3 position, engine::vec3 size) {
    auto& w = object("Wall", position);
    w.add_component<engine::box_collider>().set_size(size);
    return w;
  }

  void start() { s.start(); }
  void play() { gm->play(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
  void run_for(double seconds) {
    const double end = s.clock().time() + seconds;
    while (s.clock().time() + 1e-6 < end) s.run_frame(frame_dt);
  }
  [[nodiscard]] double now() const { return s.clock().time(); }

  [[nodiscard]] bool failed() const { return hud.level_failed->active_self(); }
  // Hides the loss panel again, so that a second failure would show.
  void clear_failure() { hud.level_failed->set_active(false); }

  engine::scene s;
  engine::game_object* level = nullptr;
  trackshot::GameManager* gm = nullptr;
  test_support::walking_hud_pieces hud;
  engine::game_object* player_obj = nullptr;
  trackshot::PlayerScript* player = nullptr;
  engine::transform* move_point = nullptr;
  engine::game_object* canvas_obj = nullptr;
};

// A character root tagged "Enemy" with an animator and a body collider, built facing +z.
inline engine::game_object& character(stage& st, std::string name, engine::vec3 position) {
  auto& root = st.object(std::move(name), position);
  root.set_tag("Enemy");
  root.add_component<engine::rigid_body>().set_is_kinematic(true);
  root.add_component<engine::animator>();
  auto& body = st.object("Body", position + engine::vec3{0, 1, 0}, &root);
  body.add_component<engine::box_collider>().set_size({0.6f, 1.8f, 0.4f});
  return root;
}

// An eye half a unit in front of the character's head, outside its own collider.
inline engine::game_object& eye(stage& st, engine::game_object& root, engine::vec3 toward) {
  const engine::vec3 p = root.get_transform().position();
  return st.object("Eye", p + engine::vec3{0, 1.6f, 0} + toward * 0.6f, &root);
}

}  // namespace movers_test
