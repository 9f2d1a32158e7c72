#pragma once
// The scope levels' ammunition readout: the magazine and the reserve of the game manager, as
// "3 | 6", on a label of the scope panel. The walking pistol's bullet images, which count a
// magazine of six, are kept hidden while it shows.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class text_label;
}

namespace trackshot {

class AmmoCounter : public engine::behaviour<AmmoCounter> {
 public:
  static constexpr std::string_view component_name = "AmmoCounter";

  engine::Ref<engine::text_label> Label;
  // The readout it replaces.
  engine::Ref<engine::game_object> Replaces;

  void fields(engine::field_visitor& v) override;
  void on_late_frame() override;

 private:
  int shown_magazine_ = -2;
  int shown_reserve_ = -2;
};

}  // namespace trackshot
