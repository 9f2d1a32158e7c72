/*
 * Adds up game time while play is on and calls the game manager's loss once the limit is reached.
 * TimeUp then blocks further frames, so the loss is reported once.
 */
#include "core/LevelTimer.hpp"

#include <cmath>
#include <cstdio>

#include "core/GameManager.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

void LevelTimer::fields(engine::field_visitor& v) {
  engine::field(v, "TimeLimit", TimeLimit);
  engine::field(v, "TimerLabel", TimerLabel);
  engine::field(v, "Elapsed", Elapsed);
  engine::field(v, "TimeUp", TimeUp);
}

void LevelTimer::on_frame() {
  GameManager& gm = *GameManager::ins;
  // The clock runs only in play, and stops for good once the level is won or lost.
  if (!gm.IsGameStarted || gm.CheckLevelCompletion || TimeUp) return;
  Elapsed += scene_ref().clock().delta();
  show(std::max(0.0f, TimeLimit - Elapsed));
  // The small margin keeps rounding in the summed frame times from costing one more frame.
  if (Elapsed + 1e-5f < TimeLimit) return;
  TimeUp = true;
  gm.LevelFailedFunction();
}

void LevelTimer::show(float remaining) {
  // Rounding up shows 89.2 as 1:30, and 0:00 is not shown while time remains.
  const int seconds = static_cast<int>(std::ceil(remaining));
  if (seconds == shown_seconds_ || TimerLabel.target() == nullptr) return;
  shown_seconds_ = seconds;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  TimerLabel->set_text(text);
}

}  // namespace trackshot
