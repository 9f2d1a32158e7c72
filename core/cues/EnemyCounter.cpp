#include "core/cues/EnemyCounter.hpp"

#include <charconv>

#include "core/GameManager.hpp"
#include "core/cues/goal_count.hpp"
#include "core/track/StopTrack.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void EnemyCounter::fields(engine::field_visitor& v) {
  engine::field(v, "Panel", Panel);
  engine::field(v, "Count", Count);
}

void EnemyCounter::on_first_frame() { on_frame(); }

int EnemyCounter::Wanted() const {
  const GameManager* gm = GameManager::ins.get();
  if (!gm || !gm->IsGameStarted) return -1;
  const PlayerScript* player = PlayerScript::instance.get();
  if (player && player->IsDie) return -1;
  const int left = enemies_to_clear(*gm, player ? player->AllTracks.get() : nullptr);
  return left > 0 ? left : -1;
}

void EnemyCounter::on_frame() {
  const int wanted = Wanted();
  if (wanted == shown_) return;
  shown_ = wanted;
  if (Panel) Panel->set_active(wanted >= 0);
  if (wanted < 0 || !Count) return;
  // A few digits stay within the string's own buffer: a changing count allocates nothing.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, wanted).ptr;
  Count->set_text(std::string(digits, end));
}

}  // namespace trackshot
