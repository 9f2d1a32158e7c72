#pragma once
// The pieces of a game scene that component tests share: the game manager, its HUD pieces, a
// sound manager whose sources play into the scene's (silent) audio, the player tagged "Player"
// and a UI canvas. A fixture builds its scene from these in the order its components expect
// (the game manager looks for the player when it is created, so the player usually comes first)
// and adds only what is its own.

#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "core/SoundManager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"

namespace test_support {

enum class rig_sounds {
  game,           // the fire, footstep, reload and level-complete sources, with their clips
  level_complete  // only the level-complete source, without a clip
};

// The walking HUD, wired into the game manager by game_rig::walking_hud.
struct walking_hud_pieces {
  engine::game_object* ui = nullptr;
  engine::image* cross_hair = nullptr;
  engine::image* fill = nullptr;
  engine::game_object* touch_pad = nullptr;
  engine::game_object* pistol_bullets = nullptr;
  std::vector<engine::game_object*> bullet_images;
  engine::slider* progress = nullptr;
  engine::game_object* level_failed = nullptr;
  engine::game_object* level_finished = nullptr;
  engine::game_object* gameplay_ui = nullptr;
};

// The layer game.scene.json names "Characters" (and the rig names in its scenes).
inline constexpr int characters_layer = 8;

class game_rig {
 public:
  // Names the game's layers in the scene, as game.scene.json's "layers" entry does.
  explicit game_rig(engine::scene& s) : s_(s) {
    const char* names[] = {"Characters", "Enemy", "Player", "Ground"};
    for (int i = 0; i < 4; ++i) s_.layers().set_name(characters_layer + i, names[i]);
  }

  engine::game_object& object(std::string name, engine::game_object* parent = nullptr) {
    return s_.create_object(std::move(name), parent);
  }
  engine::text_label& label(engine::game_object& parent, std::string name) {
    return object(std::move(name), &parent).add_component<engine::text_label>();
  }
  // An object that starts inactive.
  engine::game_object& hidden(std::string name, engine::game_object* parent = nullptr) {
    engine::game_object& o = object(std::move(name), parent);
    o.set_active(false);
    return o;
  }

  // The player's root: "Player", tagged "Player", at `position`.
  engine::game_object& tagged_player(engine::vec3 position) {
    engine::game_object& p = object("Player");
    p.set_tag("Player");
    p.get_transform().set_position(position);
    return p;
  }

  trackshot::GameManager& game_manager() { return object("GameManager").add_component<trackshot::GameManager>(); }

  trackshot::SoundManager& sound_manager(rig_sounds set = rig_sounds::game) {
    engine::game_object& o = object("SoundManager");
    auto& sm = o.add_component<trackshot::SoundManager>();
    if (set == rig_sounds::level_complete) {
      sm.LevelCompletedSound = source(o, "LevelComplete", "");
      return sm;
    }
    sm.FireSound = source(o, "Fire", "shot");
    sm.FootStepSound = source(o, "FootStep", "footstep");
    sm.ReloadSound = source(o, "Reload", "reload");
    sm.LevelCompletedSound = source(o, "LevelComplete", "level complete");
    return sm;
  }

  engine::canvas& canvas() { return object("Canvas").add_component<engine::canvas>(); }

  // The health fill the enemies' bursts ease down, on its own object.
  engine::image& health_fill(trackshot::GameManager& gm, std::string name = "HealthFill",
                             engine::game_object* parent = nullptr) {
    engine::image& fill = object(std::move(name), parent).add_component<engine::image>();
    gm.FillImage = &fill;
    return fill;
  }

  // The walking HUD under one "UI" object: cross hair, health fill, look pad, the pistol's six
  // bullet images, the progress bar and the level panels, with a full magazine.
  walking_hud_pieces walking_hud(trackshot::GameManager& gm) {
    walking_hud_pieces h;
    h.ui = &object("UI");
    h.cross_hair = &object("CrossHair", h.ui).add_component<engine::image>();
    h.fill = &health_fill(gm, "Fill", h.ui);
    h.touch_pad = &object("TouchPad", h.ui);
    h.pistol_bullets = &object("PistolBullets", h.ui);
    for (int i = 0; i < 6; ++i) h.bullet_images.push_back(&object("Bullet" + std::to_string(i), h.pistol_bullets));
    h.progress = &object("Progress", h.ui).add_component<engine::slider>();
    h.level_failed = &hidden("LevelFailed", h.ui);
    h.level_finished = &hidden("LevelFinished", h.ui);
    h.gameplay_ui = &object("GamePlayUI", h.ui);
    gm.GamePlayUI = h.gameplay_ui;
    gm.LevelFinished = h.level_finished;
    gm.CrossHair = h.cross_hair;
    gm.TouchPad = h.touch_pad;
    gm.PistolBullets = h.pistol_bullets;
    gm.LevelFailed = h.level_failed;
    for (auto* b : h.bullet_images) gm.Bullets.emplace_back(b);
    gm.MaxBullets = 6;
    gm.CurrentBullets = 6;
    return h;
  }

 private:
  engine::Ref<engine::audio_source> source(engine::game_object& parent, std::string name, std::string clip) {
    auto& a = object(std::move(name), &parent).add_component<engine::audio_source>();
    a.clip = std::move(clip);
    a.play_on_awake = false;
    return a;
  }

  engine::scene& s_;
};

}  // namespace test_support
