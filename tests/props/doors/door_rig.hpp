#pragma once
// A small level for the door and switch props: a game manager with one level and its win and
// loss panels, a sound manager, and movers (kinematic bodies with a box) that tests walk
// through trigger volumes frame by frame at 60 frames a second.

#include <string>

#include "core/GameManager.hpp"
#include "core/SoundManager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"

namespace doors_test {

inline constexpr float frame_dt = 1.0f / 60.0f;

class door_rig {
 public:
  door_rig() : s({}, 7) {
    level = &s.create_object("Level");
    auto& ui = s.create_object("UI");
    gameplay_ui = &s.create_object("GamePlayUI", &ui);
    win_panel = &s.create_object("LevelFinished", &ui);
    win_panel->set_active(false);
    loss_panel = &s.create_object("LevelFailed", &ui);
    loss_panel->set_active(false);

    auto& sounds = s.create_object("SoundManager");
    auto& jingle = s.create_object("LevelComplete", &sounds);
    auto& source = jingle.add_component<engine::audio_source>();
    source.play_on_awake = false;
    sounds.add_component<trackshot::SoundManager>().LevelCompletedSound = &source;

    auto& gm_obj = s.create_object("GameManager");
    gm = &gm_obj.add_component<trackshot::GameManager>();
    gm->Levels.emplace_back(level);
    // A level left without enemies is won and paid at once.
    gm->Rewards = {100, 100};
    gm->GamePlayUI = gameplay_ui;
    gm->LevelFinished = win_panel;
    gm->LevelFailed = loss_panel;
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
