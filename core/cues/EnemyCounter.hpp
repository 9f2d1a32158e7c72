#pragma once
// The live enemy counter of the play screen: "ENEMIES" and how many the player still has to take
// down at this stop (or in the level, where there is no stop to clear). The panel hides when
// nothing is left to shoot, before play and after the player has died.

#include <string>
#include <string_view>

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

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // The number shown, or -1 while the panel is hidden.
  [[nodiscard]] int Shown() const { return shown_; }

 private:
  [[nodiscard]] int Wanted() const;

  int shown_ = -2;
};

}  // namespace trackshot
