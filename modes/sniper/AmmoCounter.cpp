#include "modes/sniper/AmmoCounter.hpp"

#include <algorithm>
#include <string>

#include "core/GameManager.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

void AmmoCounter::fields(engine::field_visitor& v) {
  engine::field(v, "Label", Label);
  engine::field(v, "Replaces", Replaces);
}

void AmmoCounter::on_late_frame() {
  if (Replaces && Replaces->active_self()) Replaces->set_active(false);
  const GameManager& gm = *GameManager::ins;
  // The text changes only with the counts, so a steady frame builds no string.
  if (gm.CurrentBullets == shown_magazine_ && gm.MaxBullets == shown_reserve_) return;
  shown_magazine_ = gm.CurrentBullets;
  shown_reserve_ = gm.MaxBullets;
  Label->set_text(std::to_string(std::max(0, shown_magazine_)) + " | " + std::to_string(std::max(0, shown_reserve_)));
}

}  // namespace trackshot
