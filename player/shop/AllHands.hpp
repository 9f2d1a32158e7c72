#pragma once
// One skin of the player's arms in the shop: its model, the material the arms take, its shop
// button and the picture the button shows once the hand is owned.

#include <string>
#include <string_view>

#include "platform/render/material.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/ui/image.hpp"

namespace trackshot {

struct AllHands {
  static constexpr std::string_view record_name = "AllHands";

  // Shown while this hand is the equipped one.
  engine::Ref<engine::game_object> Hand;
  engine::material Mat;
  // The hand's shop button; its children stay hidden until the hand is owned.
  engine::Ref<engine::image> HandButtonImage;
  // The button's picture once owned, by file name.
  std::string ImageToChange;

  void fields(engine::field_visitor& v) {
    engine::field(v, "Hand", Hand);
    engine::field(v, "Mat", Mat);
    engine::field(v, "HandButtonImage", HandButtonImage);
    engine::field(v, "ImageToChange", ImageToChange);
  }
};

}  // namespace trackshot
