#pragma once
// The bot's finger: touch 0 on the screen, injected into the input as a player's touch would be.

#include "platform/input/input_state.hpp"
#include "platform/math/math.hpp"

namespace trackshot::autoplay_bot {

class finger {
 public:
  [[nodiscard]] bool down() const { return down_; }
  [[nodiscard]] engine::vec2 at() const { return at_; }
  void press(engine::input_state& in, engine::vec2 p) {
    in.inject_touch(0, engine::touch_phase::began, p);
    down_ = true;
    at_ = p;
  }
  void move_by(engine::input_state& in, engine::vec2 d) {
    at_ += d;
    in.inject_touch(0, engine::touch_phase::moved, at_);
  }
  void lift(engine::input_state& in) {
    if (down_) in.inject_touch(0, engine::touch_phase::ended, at_);
    down_ = false;
  }
  // A scene that owns its input loses the finger with the scene.
  void forget() { down_ = false; }

 private:
  bool down_ = false;
  engine::vec2 at_{0, 0};
};

}  // namespace trackshot::autoplay_bot
