#pragma once
// The spine of the game scene: picks and shows the level from the saved progress, keeps the
// live-enemy count, decides the win, shows the loss, pays the reward, advances the saved
// level and reloads the scene on continue. It also holds the UI references that the player
// and the enemies share.

#include <string>
#include <string_view>
#include <vector>

#include "core/LevelDependenceActivation.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class text_label;
class image;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class GameManager : public engine::behaviour<GameManager> {
 public:
  static constexpr std::string_view component_name = "GameManager";
  // The first one created wins.
  static inline engine::Ref<GameManager> ins;
  // Its first frame counts the enemies that the track and the player then read.
  static constexpr int first_frame_order = -100;

  bool IsGameStarted = false;
  bool EnemyStandUp = false;
  // Developer option: add Amount to the stored cash when the scene starts.
  bool AddCash = false;
  int Amount = 0;
  int TotalCash = 0;
  engine::Ref<engine::text_label> MissionCompletedCash;
  engine::Ref<engine::text_label> TotalCashTxt;
  engine::Ref<engine::transform> Player;
  // Live-enemy count: active objects tagged "Enemy".
  int AllEnemies = 0;
  // The same count at the level start.
  int DefaultEnemies = 0;
  engine::Ref<engine::text_label> CurrentLevelTxt;
  engine::Ref<engine::game_object> LevelFinished;
  engine::Ref<engine::game_object> LevelFailed;
  engine::Ref<engine::game_object> GamePlayUI;
  engine::Ref<engine::game_object> MainMenu;
  engine::Ref<engine::image> CrossHair;
  // The list index is the level index.
  std::vector<engine::Ref<engine::game_object>> Levels;
  std::vector<int> Rewards;
  // Developer options applied when the game manager is created.
  bool DeleteAll = false;
  bool AutoCompleteThisLevel = false;
  bool SetALevel = false;
  int Number = 0;
  std::vector<engine::Ref<engine::game_object>> AllEnemiesTransform;
  std::vector<engine::Ref<engine::game_object>> AllFriendTransform;
  float Timer = 5;
  engine::Ref<engine::text_label> TimerTxt;
  engine::Ref<engine::game_object> Praise;
  engine::Ref<engine::text_label> PraiseText;
  // Magazine of the current weapon; CurrentBullets -1 marks a spent magazine due a reload.
  int MaxBullets = 6;
  int CurrentBullets = 6;
  std::vector<LevelDependenceActivation> ObjActivationLevelBased;
  // The level picked in random mode.
  int RandomiseLvl = 0;
  // Run-time state: the index of the level object in play.
  int PlayedLevel = 0;
  // The key of a developer's pick: the level random mode plays on the next load instead of
  // drawing one (read once, then cleared to -1).
  static constexpr const char* picked_level_key = "PickedLevel";
  bool IsSlowMoFinish = false;
  float LevelCompleteDelay = 3;
  engine::Ref<engine::game_object> ArrestButton;
  // Latch: the level has been completed once.
  bool CheckLevelCompletion = false;
  engine::Ref<engine::game_object> PistolBullets;
  // One image per shot, in firing order.
  std::vector<engine::Ref<engine::game_object>> Bullets;
  engine::Ref<engine::game_object> TouchPad;
  // Its fill amount is the player's health.
  engine::Ref<engine::image> FillImage;
  // The five cells of the level strip, their highlights and their tinted images.
  std::vector<engine::Ref<engine::text_label>> LevelsText;
  std::vector<engine::Ref<engine::game_object>> HighlightImage;
  std::vector<engine::Ref<engine::image>> LevelImageColor;
  std::vector<engine::Ref<engine::game_object>> Confettis;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<GameManager>& ops);
  [[nodiscard]] int execution_order() const override { return first_frame_order; }
  void on_created() override;
  void on_first_frame() override;

  // Recounts the live enemies; completes the level when none is left.
  void UpdateEnemy();
  // Wins the level; only the first call counts.
  void LevelComplete();
  // Shows the loss panel; not latched.
  void LevelFailedFunction();
  // The arrest control; the message is not used.
  void ArrestNow(std::string LevelfinishedMessage);
  // Shows a five-second countdown in TimerTxt; it only displays.
  void CountDown();
  void play();
  // Reloads the whole game scene.
  void TapToContinue();
  void DeactiveButton(engine::Ref<engine::game_object> ObjToDeactive);
  // Chooses, activates and presents the level.
  void SpawnLevel();

 private:
  int TakePickedLevel();
  int SaneStoredLevel();
  engine::routine LevelCompletionTimer();
  engine::routine CountDownTime();
};

}  // namespace trackshot
