#pragma once
// Enemies that the player's aim holds: a guard keeps its hands up for as long as the aim rests on
// it, and may cheat again once the aim has moved on to something else. The player's aim ray
// finds this on the struck root, so the player needs to know no such enemy kind.

namespace engine {
class game_object;
}

namespace trackshot {

class aim_hold {
 public:
  // False once the enemy no longer answers the aim (a guard that has drawn).
  [[nodiscard]] virtual bool answers_aim() const = 0;
  // The aim rests on it in this physics step.
  virtual void held_by_aim() = 0;
  // The aim has left it for something else.
  virtual void released_by_aim() = 0;

 protected:
  ~aim_hold() = default;
};

// The aim hold of a struck root, if it carries one.
[[nodiscard]] aim_hold* aim_hold_on(engine::game_object& root);

}  // namespace trackshot
