/*
 * Adds the scratch cover and the brush component types to the caller's registry.
 */
#include "minigames/scratch/register.hpp"

#include "minigames/scratch/BrushTest.hpp"
#include "minigames/scratch/BrushHandler.hpp"

namespace trackshot {

void register_scratch_components(engine::component_registry& registry) {
  registry.add<BrushTest>();
  registry.add<BrushHandler>();
}

}  // namespace trackshot
