#include "modes/recoil/register.hpp"

#include "modes/recoil/GenericRecoil.hpp"

namespace trackshot {

void register_recoil_components(engine::component_registry& registry) { registry.add<GenericRecoil>(); }

}  // namespace trackshot
