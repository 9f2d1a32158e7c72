/*
 * Changes the victim's tag, then calls the game manager, whose ins must be set.
 */
#include "core/rules/take_out.hpp"

#include "core/GameManager.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

void take_out(engine::game_object& victim) {
  victim.set_tag("Untagged");
  GameManager::ins->UpdateEnemy();
}

}  // namespace trackshot
