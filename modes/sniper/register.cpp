#include "modes/sniper/register.hpp"

#include "modes/sniper/SniperScope.hpp"

namespace trackshot {

void register_sniper_components(engine::component_registry& registry) { registry.add<SniperScope>(); }

}  // namespace trackshot
