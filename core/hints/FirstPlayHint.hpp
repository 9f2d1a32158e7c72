#pragma once
// The controls of a kind of level, told the first time a player plays that kind: once the game
// starts, a box at the top of the screen names them, and the player's next touch dismisses it.
// That touch still reaches the level (the box catches no pointer), so the hint never holds up
// play. A kind told once is remembered in the key store ("HintShown" + kind, 1 once told) and
// not told again; a level won before any touch puts the hint away untold.
//
// Which kind each level is: `LevelKinds`, by the level's index in the game manager's `Levels`
// (an empty kind has no hint); what each kind's hint says: `Texts`, parallel to `Kinds`; where
// its box stands: `Heights` (0 the bottom of the screen, 1 the top; a kind without one keeps
// the box where the template puts it), so it clears what that kind of level shows there.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class game_object;
class text_label;
}  // namespace engine

namespace trackshot {

class FirstPlayHint : public engine::behaviour<FirstPlayHint> {
 public:
  static constexpr std::string_view component_name = "FirstPlayHint";
  static constexpr std::string_view key_prefix = "HintShown";

  engine::Ref<engine::game_object> Panel;
  engine::Ref<engine::text_label> Text;
  std::vector<std::string> LevelKinds;
  std::vector<std::string> Kinds;
  std::vector<std::string> Texts;
  std::vector<float> Heights;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // The kind whose hint shows now; empty when none does.
  [[nodiscard]] const std::string& showing() const { return showing_; }

 private:
  enum class stage { waiting, showing, done };
  // The kind of the level being played and its hint text; false when it has none to tell.
  [[nodiscard]] bool pick(std::string& kind, std::string& text, float& height) const;
  void show();
  void put_away();
  [[nodiscard]] bool touched() const;

  stage stage_ = stage::waiting;
  std::string showing_;
  bool armed_ = false;  // the frame the box appeared has passed
};

}  // namespace trackshot
