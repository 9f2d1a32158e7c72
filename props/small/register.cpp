/*
 * Adds the seven small behaviours to the caller's registry, including the marker that has no
 * behaviour of its own. A new type in this folder needs its include and add line here to be
 * registered by this call.
 */
#include "props/small/register.hpp"

#include "props/small/ChangePlayerAlgos.hpp"
#include "props/small/CursorChanger.hpp"
#include "props/small/LookAtCamera.hpp"
#include "props/small/Rotate.hpp"
#include "props/small/SaveDeactivation.hpp"
#include "props/small/Test.hpp"
#include "props/small/Unparent.hpp"

namespace trackshot {

void register_small_components(engine::component_registry& registry) {
  registry.add<Rotate>();
  registry.add<LookAtCamera>();
  registry.add<Unparent>();
  registry.add<SaveDeactivation>();
  registry.add<ChangePlayerAlgos>();
  registry.add<CursorChanger>();
  registry.add<Test>();
}

}  // namespace trackshot
