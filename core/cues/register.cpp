/*
 * Adds the three cue behaviours to the given registry; a new cue type needs its own line here.
 */
#include "core/cues/register.hpp"

#include "core/cues/EdgeArrow.hpp"
#include "core/cues/EnemyCounter.hpp"
#include "core/cues/GoalHighlight.hpp"

namespace trackshot {

void register_cues_components(engine::component_registry& registry) {
  registry.add<EnemyCounter>();
  registry.add<EdgeArrow>();
  registry.add<GoalHighlight>();
}

}  // namespace trackshot
