/*
 * Adds the two ad component types to the registry that the caller passes in.
 */
#include "ads/register.hpp"

#include "ads/AdmobAds.hpp"
#include "ads/InterstitialAdsScript.hpp"

namespace trackshot {

void register_ads_components(engine::component_registry& registry) {
  registry.add<InterstitialAdsScript>();
  registry.add<AdmobAds>();
}

}  // namespace trackshot
