#pragma once
// A level's time limit: once play has started, the level fails when TimeLimit seconds of game
// time pass before it is won. A level whose own mechanic cannot be lost (a code to find, a
// picture to uncover) carries one so that a player who stalls loses it. The label, when set,
// shows the time left as minutes and seconds.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class text_label;
}

namespace trackshot {

class LevelTimer : public engine::behaviour<LevelTimer> {
 public:
  static constexpr std::string_view component_name = "LevelTimer";

  float TimeLimit = 90;
  engine::Ref<engine::text_label> TimerLabel;

  // Game seconds of play counted so far, and whether the limit has run out.
  float Elapsed = 0;
  bool TimeUp = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

 private:
  int shown_seconds_ = -1;
  void show(float remaining);
};

}  // namespace trackshot
