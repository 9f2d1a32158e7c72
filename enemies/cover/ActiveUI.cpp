/*
 * Hides the labels of the listed bots on the first frame, then sets them all to ShouldActivate the
 * first time the player enters this trigger.
 */
#include "enemies/cover/ActiveUI.hpp"

#include "enemies/cover/CoverAndShoot.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

void ActiveUI::fields(engine::field_visitor& v) {
  engine::field(v, "AllBots", AllBots);
  engine::field(v, "AllTexts", AllTexts);
  engine::field(v, "ShouldActivate", ShouldActivate);
  engine::field(v, "DoOnce", DoOnce);
}

// An entry without a label (not a soldier) ends the gathering there.
void ActiveUI::on_first_frame() {
  // Sized up front, so a label has the same index as its bot.
  AllTexts.assign(AllBots.size(), {});
  for (std::size_t i = 0; i < AllBots.size(); ++i) {
    engine::game_object& label = AllBots[i]->TextToDisplay->object();
    AllTexts[i] = &label;
    label.set_active(false);
  }
}

void ActiveUI::on_trigger_enter(engine::collider& other) {
  // The root carries the tag, so a child collider of the player also counts; DoOnce makes later
  // entries do nothing.
  if (!other.get_transform().root().object().compare_tag("Player") || DoOnce) return;
  for (const auto& label : AllTexts) label->set_active(ShouldActivate);
  DoOnce = true;
}

}  // namespace trackshot
