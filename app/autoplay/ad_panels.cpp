#include "app/autoplay/ad_panels.hpp"

#include "app/autoplay/strategy.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/ad_overlay.hpp"
#include "platform/ui/rect_layout.hpp"

namespace trackshot::autoplay_bot {

// The close button is pressed one frame and released the next, as a finger taps it; the
// loop's own pause between taps is for menus that change slowly, which an ad's end is not.
bool answer_ad_panel(controls& c) {
  for (const auto& overlay : c.scene().components_of<engine::ad_overlay>()) {
    if (!overlay->Panel || !overlay->Panel->active_in_hierarchy()) continue;
    finger& f = c.touch();
    engine::game_object* close = overlay->CloseButton.get();
    if (f.down() || !close || !close->active_in_hierarchy()) {
      c.release();
      return true;
    }
    auto layout = close->get_component<engine::rect_layout>();
    f.press(c.input(), layout ? layout->screen_rect().center() : engine::vec2(close->get_transform().position()));
    return true;
  }
  return false;
}

}  // namespace trackshot::autoplay_bot
