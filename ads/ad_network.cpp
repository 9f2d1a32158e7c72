/*
 * Fetches a scene's ad services in one place, throwing engine::missing_reference rather than
 * dereferencing a null pointer.
 */
#include "ads/ad_network.hpp"

#include "platform/scene/handle.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/ad_services.hpp"

namespace trackshot {

engine::ad_services& ad_services_of(engine::scene& s) {
  if (!s.services().ads) throw engine::missing_reference("the scene has no ad services");
  return *s.services().ads;
}

}  // namespace trackshot
