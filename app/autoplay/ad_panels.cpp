#include "app/autoplay/ad_panels.hpp"

#include "app/autoplay/strategy.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/ad_overlay.hpp"

namespace trackshot::autoplay_bot {

bool answer_ad_panel(controls& c) {
  for (const auto& overlay : c.scene().find_components<engine::ad_overlay>()) {
    if (!overlay->Panel || !overlay->Panel->active_in_hierarchy()) continue;
    if (overlay->CloseButton && overlay->CloseButton->active_in_hierarchy()) {
      c.tap("CloseAd");
    } else {
      c.release();
    }
    return true;
  }
  return false;
}

}  // namespace trackshot::autoplay_bot
