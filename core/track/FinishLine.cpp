#include "core/track/FinishLine.hpp"

#include "core/rules/take_out.hpp"
#include "platform/physics/collision.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

void FinishLine::on_collision_enter(const engine::collision& c) {
  if (!c.object->compare_tag("Player")) return;
  // Out of the live-enemy count: the level completes if nothing else tagged "Enemy" is left.
  take_out(object());
}

}  // namespace trackshot
