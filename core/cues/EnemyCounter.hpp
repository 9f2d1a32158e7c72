#pragma once
// The live enemy counter of the play screen: "ENEMIES" and how many the player still has to take
// down at this stop (or in the level, where there is no stop to clear). The panel hides when
// nothing is left to shoot, before play and after the player has died.
//
// The panel stands where its template puts it unless it would cover one of the HUD pieces in
// `Avoid` that shows now (a level's own strip, a narrow screen's level row): then it stands
// below the lowest piece it would cover, `Gap` canvas units apart, so both read at any aspect.
//
// `HideOnLevels` names the levels (by their index in the game manager's `Levels`) whose goal is
// opened or solved rather than shot, such as a vault door counted as the level's one enemy.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class game_object;
class text_label;
}  // namespace engine

namespace trackshot {

class EnemyCounter : public engine::behaviour<EnemyCounter> {
 public:
  static constexpr std::string_view component_name = "EnemyCounter";

  // Shown while there is something to count.
  engine::Ref<engine::game_object> Panel;
  engine::Ref<engine::text_label> Count;
  std::vector<engine::Ref<engine::game_object>> Avoid;
  float Gap = 8;
  std::vector<int> HideOnLevels;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // The number shown, or -1 while the panel is hidden.
  [[nodiscard]] int Shown() const { return shown_; }

 private:
  [[nodiscard]] int Wanted() const;
  void Show(int wanted);
  void Place();

  int shown_ = -2;
  engine::vec2 home_{0, 0};  // the template's anchored position
  bool home_known_ = false;
};

}  // namespace trackshot
