/*
 * Runs one play of a level per scene load and carries progress between loads in the key store.
 * Creation applies the developer options and then shows a level chosen from the saved keys; the
 * first frame counts and detaches the enemies. A win comes through UpdateEnemy or a direct call,
 * is latched, and after a delay a routine advances the keys, pays the reward and swaps the panels.
 * A loss only changes panels and plays a sound. TapToContinue reloads the scene, so the next
 * creation reads the keys that the win left behind.
 */
#include "core/GameManager.hpp"

#include <algorithm>
#include <string>

#include "core/MyPlayerPos.hpp"
#include "core/SoundManager.hpp"
#include "core/list_at.hpp"
#include "player/walking/PlayerScript.hpp"
#include "platform/anim/animator.hpp"
#include "platform/diag/log.hpp"
#include "platform/math/saturating.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/analytics_service.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

namespace {

// Each key stores the number shown in one strip cell, so the strip stays the same across the loads
// of its block.
constexpr std::string_view strip_keys[5] = {"StoreLevelIndex1", "StoreLevelIndex2",
                                             "StoreLevelIndex3", "StoreLevelIndex4",
                                             "StoreLevelIndex5"};
constexpr engine::color reached_green{0, 1, 0, 1};
constexpr engine::color ahead_grey{0.5f, 0.5f, 0.5f, 1};

void set_label(const engine::Ref<engine::text_label>& label, int value) {
  label->set_text(std::to_string(value));
}

// Detaches each found object from its level, keeping its world pose.
std::vector<engine::Ref<engine::game_object>> take_tagged(engine::scene& s, std::string_view tag,
                                                          bool log_names) {
  std::vector<engine::Ref<engine::game_object>> found;
  for (const engine::Ref<engine::game_object>& o : s.find_with_tag(tag)) {
    found.emplace_back(o);
    o->get_transform().detach();
    if (log_names) engine::log::debug(o->name());
  }
  return found;
}

}  // namespace

void GameManager::fields(engine::field_visitor& v) {
  engine::field(v, "IsGameStarted", IsGameStarted);
  engine::field(v, "EnemyStandUp", EnemyStandUp);
  engine::field(v, "AddCash", AddCash);
  engine::field(v, "Amount", Amount);
  engine::field(v, "TotalCash", TotalCash);
  engine::field(v, "MissionCompletedCash", MissionCompletedCash);
  engine::field(v, "TotalCashTxt", TotalCashTxt);
  engine::field(v, "Player", Player);
  engine::field(v, "AllEnemies", AllEnemies);
  engine::field(v, "DefaultEnemies", DefaultEnemies);
  engine::field(v, "CurrentLevelTxt", CurrentLevelTxt);
  engine::field(v, "LevelFinished", LevelFinished);
  engine::field(v, "LevelFailed", LevelFailed);
  engine::field(v, "GamePlayUI", GamePlayUI);
  engine::field(v, "MainMenu", MainMenu);
  engine::field(v, "CrossHair", CrossHair);
  engine::field(v, "Levels", Levels);
  engine::field(v, "Rewards", Rewards);
  engine::field(v, "DeleteAll", DeleteAll);
  engine::field(v, "AutoCompleteThisLevel", AutoCompleteThisLevel);
  engine::field(v, "SetALevel", SetALevel);
  engine::field(v, "Number", Number);
  engine::field(v, "AllEnemiesTransform", AllEnemiesTransform);
  engine::field(v, "AllFriendTransform", AllFriendTransform);
  engine::field(v, "Timer", Timer);
  engine::field(v, "TimerTxt", TimerTxt);
  engine::field(v, "Praise", Praise);
  engine::field(v, "PraiseText", PraiseText);
  engine::field(v, "MaxBullets", MaxBullets);
  engine::field(v, "CurrentBullets", CurrentBullets);
  engine::field(v, "ObjActivationLevelBased", ObjActivationLevelBased);
  engine::field(v, "RandomiseLvl", RandomiseLvl);
  engine::field(v, "IsSlowMoFinish", IsSlowMoFinish);
  engine::field(v, "LevelCompleteDelay", LevelCompleteDelay);
  engine::field(v, "ArrestButton", ArrestButton);
  engine::field(v, "CheckLevelCompletion", CheckLevelCompletion);
  engine::field(v, "PistolBullets", PistolBullets);
  engine::field(v, "Bullets", Bullets);
  engine::field(v, "TouchPad", TouchPad);
  engine::field(v, "FillImage", FillImage);
  engine::field(v, "LevelsText", LevelsText);
  engine::field(v, "HighlightImage", HighlightImage);
  engine::field(v, "LevelImageColor", LevelImageColor);
  engine::field(v, "Confettis", Confettis);
}

void GameManager::describe(engine::operations<GameManager>& ops) {
  ops.add("play", &GameManager::play);
  ops.add("TapToContinue", &GameManager::TapToContinue);
  ops.add("ArrestNow", &GameManager::ArrestNow);
  ops.add("DeactiveButton", &GameManager::DeactiveButton);
  ops.add("UpdateEnemy", &GameManager::UpdateEnemy);
  ops.add("LevelComplete", &GameManager::LevelComplete);
  ops.add("LevelFailedFunction", &GameManager::LevelFailedFunction);
  ops.add("CountDown", &GameManager::CountDown);
}

void GameManager::on_created() {
  if (!ins) ins = this;
  engine::key_store& keys = scene_ref().keys();
  // The wipe comes before SetALevel, so a level set there survives it, and both come before
  // SpawnLevel reads the keys.
  if (DeleteAll) keys.delete_all();
  if (SetALevel) {
    // A level index that does not exist would be saved and break every later load.
    if (has_index(Levels, Number)) {
      keys.set_int("Level", Number);
      keys.set_int("ResetLevelProgression", Number);
    } else {
      engine::log::error("GameManager.SetALevel: Number " + std::to_string(Number) +
                         " names no level (Levels holds " + std::to_string(Levels.size()) +
                         "); the saved level is kept");
    }
  }
  if (AutoCompleteThisLevel) LevelComplete();
  // The player has to be found before SpawnLevel, which moves it to the level's start pose.
  engine::Ref<engine::game_object> player = scene_ref().find_first_with_tag("Player");
  Player = player ? &player->get_transform() : nullptr;
  SpawnLevel();
}

void GameManager::SpawnLevel() {
  engine::key_store& keys = scene_ref().keys();
  const int level = SaneStoredLevel();
  // Reaching index 10, the eleventh level, turns random mode on; nothing but a wipe of the keys
  // turns it off here.
  if (level >= 10) keys.set_int("Randomisation", 1);

  // Random mode may repeat a level; nothing avoids it.
  const bool random_mode = keys.get_int("Randomisation") == 1;
  // Taken in order mode too, so a pick is used up by one load even when it has no effect.
  const int pick = TakePickedLevel();
  if (random_mode) RandomiseLvl = pick >= 0 ? pick : scene_ref().random().range(0, static_cast<int>(Levels.size()));
  // In order mode a saved level past the last (a save from a longer game) plays the last.
  const int last = static_cast<int>(Levels.size()) - 1;
  if (!random_mode && level > last)
    engine::log::warning("GameManager: the saved Level " + std::to_string(level) + " is past the last level " +
                         std::to_string(last) + "; the last is played");
  // With six levels in order mode, a saved level of 7 plays min(7, 5) = 5.
  const int played = random_mode ? RandomiseLvl : std::min(level, last);
  PlayedLevel = played;
  // Switching all levels off first leaves one active, whatever state the scene was laid out in.
  for (const auto& l : Levels) l->set_active(false);
  engine::game_object& active_level = *list_at(Levels, played, "GameManager.Levels");
  active_level.set_active(true);

  // A level without this component leaves the player where the scene put it.
  if (auto start = active_level.get_component<MyPlayerPos>()) {
    Player->set_position(start->PlayerPos);
    Player->set_euler_angles(start->PlayerRot);
  }

  // In random mode the label still shows the running count of wins, not the level shown.
  CurrentLevelTxt->set_text("Level-" + std::to_string(engine::saturating_add(level, 1)));

  // The strip: five consecutive level numbers; a new block starts past its fifth level.
  if (level > engine::saturating_add(keys.get_int("MaxLevel"), 4)) {
    // MaxLevel is the first level index of the current block. From MaxLevel 0, level 4 stays in
    // the block, while level 5 exceeds 0 + 4 and starts a new one, with labels 6 to 10 and the
    // highlight on cell 0.
    keys.set_int("MaxLevel", level);
    keys.set_int("Continue", 0);
    keys.set_int("ResetLevelProgression", 0);
  }
  // Continue 0 asks for new labels; once they are stored it becomes 1, so later loads of the block
  // keep them while the level moves on.
  if (keys.get_int("Continue") == 0) {
    for (int n = 1; n <= 5; ++n) {
      set_label(list_at(LevelsText, n - 1, "GameManager.LevelsText"), engine::saturating_add(level, n));
      keys.set_int(strip_keys[n - 1], engine::saturating_add(level, n));
    }
    keys.set_int("Continue", 1);
  }
  for (int n = 1; n <= 5; ++n)
    set_label(list_at(LevelsText, n - 1, "GameManager.LevelsText"), keys.get_int(strip_keys[n - 1]));

  // A position outside the highlights (left by SetALevel) highlights no cell.
  const int position = keys.get_int("ResetLevelProgression");
  // For example, with MaxLevel 5, SetALevel to 7 stores position 7 but starts no new block, as 7
  // is not above 9.
  if (has_index(HighlightImage, position)) {
    HighlightImage[static_cast<std::size_t>(position)]->set_active(true);
  } else {
    engine::log::warning("GameManager.HighlightImage has no cell for ResetLevelProgression " +
                         std::to_string(position) + "; no strip cell is highlighted");
  }
  // Position 2 turns cells 0 to 2 green and leaves 3 and 4 grey.
  for (std::size_t i = 0; i < LevelImageColor.size(); ++i)
    LevelImageColor[i]->set_color(static_cast<int>(i) <= position ? reached_green : ahead_grey);

  scene_ref().analytics().game_started(std::to_string(engine::saturating_add(level, 1)));
}

// A saved level below the first (a damaged or edited save) restarts the game at the first
// level; the save is mended so that it is said once.
int GameManager::SaneStoredLevel() {
  engine::key_store& keys = scene_ref().keys();
  const int level = keys.get_int("Level");
  if (level >= 0) return level;
  engine::log::warning("GameManager: the saved Level " + std::to_string(level) +
                       " is below the first level; play goes on from the first");
  keys.set_int("Level", 0);
  return 0;
}

// A developer's pick (the autoplay's --level) stands in for random mode's draw, for one load.
int GameManager::TakePickedLevel() {
  engine::key_store& keys = scene_ref().keys();
  const int pick = keys.get_int(picked_level_key, -1);
  if (pick < 0) return -1;
  // Cleared before the range check, so a pick that names no level is also dropped after one load.
  keys.set_int(picked_level_key, -1);
  if (has_index(Levels, pick)) return pick;
  engine::log::error(std::string("GameManager: ") + picked_level_key + " " + std::to_string(pick) +
                     " names no level (Levels holds " + std::to_string(Levels.size()) + "); the pick is dropped");
  return -1;
}

void GameManager::on_first_frame() {
  // A level that starts without enemies is won at once.
  UpdateEnemy();
  AllEnemiesTransform = take_tagged(scene_ref(), "Enemy", true);
  DefaultEnemies = static_cast<int>(AllEnemiesTransform.size());
  AllFriendTransform = take_tagged(scene_ref(), "Friend", false);

  engine::key_store& keys = scene_ref().keys();
  set_label(TotalCashTxt, keys.get_int("Cash"));
  // Runs on each load while the option is set, and the sum stops at the integer limit instead of
  // wrapping.
  if (AddCash) {
    keys.set_int("Cash", engine::saturating_add(keys.get_int("Cash"), Amount));
    set_label(TotalCashTxt, keys.get_int("Cash"));
  }
}

// Counts afresh from the scene instead of subtracting one, so a repeated call for the same enemy
// does not skew the count; LevelComplete's latch absorbs repeated calls at zero.
void GameManager::UpdateEnemy() {
  AllEnemies = scene_ref().count_with_tag("Enemy");
  if (AllEnemies <= 0) LevelComplete();
}

void GameManager::LevelComplete() {
  // Later calls stop here, so one play of a level does not pay or advance the save twice.
  // LevelTimer reads the same latch, so its clock stops as soon as the win is declared, not when
  // the delay ends.
  if (CheckLevelCompletion) return;
  for (const auto& c : Confettis) c->set_active(true);
  SoundManager::ins->LevelCompleteSoundFunction();
  start_routine(LevelCompletionTimer());
  CheckLevelCompletion = true;
}

engine::routine GameManager::LevelCompletionTimer() {
  // Until the wait is over, the keys still name the level just won and IsGameStarted is left as it
  // was.
  co_await engine::wait_seconds(LevelCompleteDelay);
  GamePlayUI->set_active(false);
  IsGameStarted = false;

  engine::key_store& keys = scene_ref().keys();
  const int old_level = keys.get_int("Level");
  const int old_position = keys.get_int("ResetLevelProgression");
  keys.set_int("Level", engine::saturating_add(old_level, 1));
  // The strip position moves with the level; SpawnLevel puts it back to 0 when a new block starts.
  keys.set_int("ResetLevelProgression", engine::saturating_add(old_position, 1));
  const int level = keys.get_int("Level");
  // Reports the number of the level that follows the completed one.
  scene_ref().analytics().game_finished(std::to_string(engine::saturating_add(level, 1)), 100.0f);

  LevelFinished->set_active(true);
  // A loss may have been shown during the wait, as LevelFailedFunction does not check the latch.
  LevelFailed->set_active(false);

  // Order mode pays the entry one past the played level; random mode the played level's own.
  const int entry = keys.get_int("Randomisation") == 1 ? RandomiseLvl : level;
  // Winning level 2 in order mode has just stored 3, so Rewards[3] is paid. Winning level 9 in
  // order mode stores 10 but still pays by order, since Randomisation is only set at the next
  // load.
  int reward = 0;
  if (has_index(Rewards, entry)) {
    reward = Rewards[static_cast<std::size_t>(entry)];
  } else {
    engine::log::error("GameManager.Rewards has no entry at index " + std::to_string(entry) +
                       " (it holds " + std::to_string(Rewards.size()) + "); no reward is paid");
  }
  // An index without a reward pays 0, and the labels are still refreshed.
  keys.set_int("Cash", engine::saturating_add(keys.get_int("Cash"), reward));
  set_label(TotalCashTxt, keys.get_int("Cash"));
  set_label(MissionCompletedCash, reward);
  if (reward > 0 && SoundManager::ins) SoundManager::ins->CashSoundFunction();
}

// The saved keys are not touched, so after a reload order mode offers the same level again, while
// random mode draws anew.
void GameManager::LevelFailedFunction() {
  GamePlayUI->set_active(false);
  LevelFinished->set_active(false);
  LevelFailed->set_active(true);
  if (SoundManager::ins) SoundManager::ins->LevelFailedSoundFunction();
}

void GameManager::ArrestNow(std::string LevelfinishedMessage) {
  (void)LevelfinishedMessage;
  EnemyStandUp = true;
  engine::Ref<PlayerScript> player = Player->object().get_component<PlayerScript>();
  player->Anim->play(player->idleAnim, 0, 0);
  player->FinishGame();
  ArrestButton->set_active(false);
}

void GameManager::CountDown() {
  TimerTxt->object().set_active(true);
  start_routine(CountDownTime());
}

engine::routine GameManager::CountDownTime() {
  // Shows 5, 4, 3, 2, 1 for a second each, so the label goes after five seconds; the Timer field
  // plays no part.
  for (int n = 5; n >= 1; --n) {
    TimerTxt->set_text(std::to_string(n));
    co_await engine::wait_seconds(1);
  }
  TimerTxt->object().set_active(false);
}

// IsGameStarted also starts LevelTimer's clock, so time spent in the menu does not count against
// the limit.
void GameManager::play() {
  IsGameStarted = true;
  MainMenu->set_active(false);
  GamePlayUI->set_active(true);
}

void GameManager::TapToContinue() { scene_ref().request_reload(); }

void GameManager::DeactiveButton(engine::Ref<engine::game_object> ObjToDeactive) {
  ObjToDeactive->set_active(false);
}

}  // namespace trackshot
