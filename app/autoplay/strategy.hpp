#pragma once
// One strategy per kind of level. The loop taps through the menus and results itself; while a
// level is in play it asks the strategies in list order (strategies.cpp) and lets the first that
// applies act for the frame. A strategy reads the scene only to decide where to aim or tap, and
// acts only through the controls.

#include <memory>
#include <string_view>
#include <vector>

#include "app/autoplay/finger.hpp"

namespace engine {
class input_state;
class scene;
}  // namespace engine

namespace trackshot {
struct autoplay_options;
}

namespace trackshot::autoplay_bot {

// What a strategy acts through: the player's own inputs.
class controls {
 public:
  virtual ~controls() = default;
  [[nodiscard]] virtual engine::scene& scene() = 0;
  [[nodiscard]] virtual engine::input_state& input() = 0;
  [[nodiscard]] virtual finger& touch() = 0;
  [[nodiscard]] virtual const autoplay_options& options() const = 0;
  // Taps the UI control bound to `operation`: down this frame, up the next. False when there
  // is no such control to tap yet.
  virtual bool tap(std::string_view operation) = 0;
  // Lifts the finger if it is down.
  void release() { touch().lift(input()); }
};

class strategy {
 public:
  virtual ~strategy() = default;
  // Whether this kind of level is the one in play.
  [[nodiscard]] virtual bool applies(engine::scene& s) const = 0;
  // One frame of play.
  virtual void act(controls& c) = 0;
};

// Every strategy, in the order they are asked.
[[nodiscard]] std::vector<std::unique_ptr<strategy>> all_strategies();

// One factory per kind (each in its own file).
[[nodiscard]] std::unique_ptr<strategy> walking_strategy();
[[nodiscard]] std::unique_ptr<strategy> gunner_strategy();
[[nodiscard]] std::unique_ptr<strategy> arrest_strategy();
[[nodiscard]] std::unique_ptr<strategy> chargers_strategy();
[[nodiscard]] std::unique_ptr<strategy> magic_strategy();
[[nodiscard]] std::unique_ptr<strategy> bodyguard_strategy();
[[nodiscard]] std::unique_ptr<strategy> sniper_strategy();
[[nodiscard]] std::unique_ptr<strategy> corridors_strategy();
[[nodiscard]] std::unique_ptr<strategy> traffic_strategy();
[[nodiscard]] std::unique_ptr<strategy> demolition_strategy();
[[nodiscard]] std::unique_ptr<strategy> vault_strategy();

}  // namespace trackshot::autoplay_bot
