#pragma once
// A small game scene for the level flow: a sound manager, a player, the panels and labels the
// game manager drives, a row of inactive levels with enemies, and the game manager itself.
// The key store, analytics and audio outlive each load, so load() again is a scene reload.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.hpp"
#include "core/MyPlayerPos.hpp"
#include "core/rules/take_out.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/null_analytics.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "support/game_rig.hpp"

namespace core_test {

using engine::game_object;
using trackshot::GameManager;

inline std::vector<int> default_rewards(int n) {
  std::vector<int> r;
  for (int i = 0; i < n; ++i) r.push_back(100 + 10 * i);
  return r;
}

class LevelFlowFixture : public ::testing::Test {
 protected:
  // What the next load() builds.
  int level_count = 12;
  std::vector<int> enemies_per_level;  // missing entries: 2 enemies
  std::vector<int> rewards = default_rewards(13);
  std::uint64_t seed = 7;
  int level_without_start_pose = -1;
  std::function<void(GameManager&)> configure;
  // Adds content to a level after its enemies.
  std::function<void(engine::scene&, game_object& level, int index)> fill_level;

  engine::key_store keys = engine::key_store::in_memory();
  engine::null_analytics analytics;
  engine::silent_audio_output audio;
  std::unique_ptr<engine::scene> scene;

  // Handles into the scene last loaded.
  GameManager* gm = nullptr;
  game_object* player = nullptr;
  game_object* main_menu = nullptr;
  game_object* gameplay_ui = nullptr;
  game_object* win_panel = nullptr;
  game_object* loss_panel = nullptr;
  game_object* arrest_button = nullptr;
  engine::text_label* level_label = nullptr;
  engine::text_label* cash_label = nullptr;
  engine::text_label* mission_cash = nullptr;
  engine::text_label* timer_label = nullptr;
  std::vector<engine::text_label*> strip_labels;
  std::vector<game_object*> highlights;
  std::vector<engine::image*> strip_images;
  std::vector<game_object*> confetti;
  std::vector<game_object*> levels;

  int enemies_in(int level) const {
    return level < static_cast<int>(enemies_per_level.size()) ? enemies_per_level[level] : 2;
  }

  // Builds a fresh scene on the same keys and starts it (the game manager is created).
  void load() {
    gm = nullptr;
    scene.reset();
    scene = std::make_unique<engine::scene>(
        engine::scene_services{.keys = &keys, .analytics = &analytics, .audio = &audio}, seed);
    engine::scene& s = *scene;
    test_support::game_rig rig(s);
    rig.sound_manager();
    player = &rig.tagged_player({5, 5, 5});

    game_object& ui = s.create_object("UI");
    main_menu = &s.create_object("MainMenu", &ui);
    gameplay_ui = &s.create_object("GamePlayUI", &ui);
    gameplay_ui->set_active(false);
    level_label = &rig.label(*gameplay_ui, "Level");
    cash_label = &rig.label(*gameplay_ui, "Cash");
    timer_label = &rig.label(*gameplay_ui, "Timer");
    timer_label->object().set_active(false);
    arrest_button = &s.create_object("ArrestButton", gameplay_ui);
    strip_labels.clear();
    highlights.clear();
    strip_images.clear();
    for (int i = 0; i < 5; ++i) {
      game_object& cell = s.create_object("Cell" + std::to_string(i), gameplay_ui);
      strip_images.push_back(&cell.add_component<engine::image>());
      strip_labels.push_back(&rig.label(cell, "Number"));
      highlights.push_back(&s.create_object("Highlight", &cell));
      highlights.back()->set_active(false);
    }
    win_panel = &s.create_object("LevelFinished", &ui);
    win_panel->set_active(false);
    mission_cash = &rig.label(*win_panel, "MissionCash");
    loss_panel = &s.create_object("LevelFailed", &ui);
    loss_panel->set_active(false);

    confetti.clear();
    for (int i = 0; i < 2; ++i) {
      confetti.push_back(&s.create_object("Confetti" + std::to_string(i)));
      confetti.back()->set_active(false);
    }

    levels.clear();
    game_object& all_levels = s.create_object("Levels");
    for (int i = 0; i < level_count; ++i) {
      game_object& level = s.create_object("Level" + std::to_string(i), &all_levels);
      level.set_active(false);
      level.get_transform().set_position({0, 0, 100.0f * i});
      if (i != level_without_start_pose) {
        auto& start = level.add_component<trackshot::MyPlayerPos>();
        start.PlayerPos = {1, 2, 100.0f * i};
        start.PlayerRot = {0, 90, 0};
      }
      for (int e = 0; e < enemies_in(i); ++e) {
        game_object& enemy = s.create_object("Enemy" + std::to_string(e), &level);
        enemy.set_tag("Enemy");
        enemy.get_transform().set_local_position({static_cast<float>(e), 0, 10});
      }
      game_object& cover = s.create_object("Cover", &level);
      game_object& friend_ = s.create_object("Friend", &cover);
      friend_.set_tag("Friend");
      if (fill_level) fill_level(s, level, i);
      levels.push_back(&level);
    }

    gm = &rig.game_manager();
    gm->MainMenu = main_menu;
    gm->GamePlayUI = gameplay_ui;
    gm->LevelFinished = win_panel;
    gm->LevelFailed = loss_panel;
    gm->ArrestButton = arrest_button;
    gm->CurrentLevelTxt = level_label;
    gm->TotalCashTxt = cash_label;
    gm->MissionCompletedCash = mission_cash;
    gm->TimerTxt = timer_label;
    for (auto* t : strip_labels) gm->LevelsText.emplace_back(t);
    for (auto* h : highlights) gm->HighlightImage.emplace_back(h);
    for (auto* im : strip_images) gm->LevelImageColor.emplace_back(im);
    for (auto* c : confetti) gm->Confettis.emplace_back(c);
    for (auto* l : levels) gm->Levels.emplace_back(l);
    gm->Rewards = rewards;
    if (configure) configure(*gm);
    s.start();
  }

  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) scene->run_frame(dt);
  }
  // Runs whole frames of dt until `seconds` of game time have passed.
  void run_for(float seconds, float dt = 0.1f) { frames(static_cast<int>(seconds / dt + 0.5f), dt); }

  // Takes every enemy of the active level out the way the game does: re-tag, then recount.
  void kill_all_enemies() {
    for (const engine::Ref<game_object>& e : scene->find_with_tag("Enemy")) trackshot::take_out(*e);
  }
  // One scene life that ends in a win, then the reload.
  void win_and_reload() {
    frames(1);
    gm->LevelComplete();
    run_for(gm->LevelCompleteDelay + 0.2f);
    load();
  }

  [[nodiscard]] int active_level() const {
    int found = -1;
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (levels[i]->active_self()) {
        if (found != -1) return -2;  // more than one
        found = static_cast<int>(i);
      }
    return found;
  }
  [[nodiscard]] std::vector<std::string> strip() const {
    std::vector<std::string> out;
    for (auto* t : strip_labels) out.push_back(t->get_text());
    return out;
  }
  [[nodiscard]] int highlighted() const {
    int found = -1;
    for (std::size_t i = 0; i < highlights.size(); ++i)
      if (highlights[i]->active_self()) found = found == -1 ? static_cast<int>(i) : -2;
    return found;
  }
  // 'g' for green, '.' for grey, '?' for any other colour, one per strip image.
  [[nodiscard]] std::string strip_colours() const {
    std::string out;
    for (auto* im : strip_images) {
      const engine::color c = im->get_color();
      if (c == engine::color{0, 1, 0, 1}) out += 'g';
      else if (c == engine::color{0.5f, 0.5f, 0.5f, 1}) out += '.';
      else out += '?';
    }
    return out;
  }
  [[nodiscard]] int key(std::string_view k) const { return keys.get_int(k); }

};

}  // namespace core_test
