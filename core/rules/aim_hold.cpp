/*
 * Searches the root's own components, not its children's, for the first aim_hold not pending
 * destruction.
 */
#include "core/rules/aim_hold.hpp"

#include "platform/scene/game_object.hpp"

namespace trackshot {

aim_hold* aim_hold_on(engine::game_object& root) {
  for (const auto& c : root.components())
    if (auto* h = dynamic_cast<aim_hold*>(c.get()); h && !c->destroy_pending()) return h;
  return nullptr;
}

}  // namespace trackshot
