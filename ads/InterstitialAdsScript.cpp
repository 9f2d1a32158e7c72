/*
 * Starts the video ad network on the first frame and shows its placements on request. Both show
 * methods first ask the network whether it is ready and, if it is not, log a message and return.
 * The rewarded one then charges the stored cash and refreshes the cash label.
 */
#include "ads/InterstitialAdsScript.hpp"

#include <algorithm>
#include <string>

#include "ads/ad_network.hpp"
#include "core/GameManager.hpp"
#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/ad_services.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/math/saturating.hpp"

namespace trackshot {

void InterstitialAdsScript::fields(engine::field_visitor& v) {
  engine::field(v, "gameId", gameId);
  engine::field(v, "testMode", testMode);
}

void InterstitialAdsScript::describe(engine::operations<InterstitialAdsScript>& ops) {
  ops.add("ShowInterstitialAd", &InterstitialAdsScript::ShowInterstitialAd);
  ops.add("ShowRewardedAd", &InterstitialAdsScript::ShowRewardedAd);
}

void InterstitialAdsScript::on_first_frame() { ad_services_of(scene_ref()).video().initialise(gameId, testMode); }

void InterstitialAdsScript::ShowInterstitialAd() {
  engine::video_ad_network& network = ad_services_of(scene_ref()).video();
  if (!network.is_ready()) {
    engine::log::debug("Interstitial ad not ready at the moment! Please try again later!");
    return;
  }
  network.show("Interstitial_Android");
}

void InterstitialAdsScript::ShowRewardedAd() {
  engine::video_ad_network& network = ad_services_of(scene_ref()).video();
  if (!network.is_ready()) {
    engine::log::debug("Rewarded ad not ready at the moment! Please try again later!");
    return;
  }
  network.show("Rewarded_Video_Ads_");
  // Stored cash never goes below zero: a balance the player could not have spent is no balance.
  engine::key_store& keys = scene_ref().keys();
  // The long long operand and the saturating add keep the subtraction from wrapping. With 1200
  // stored the result is 700; with 300 the sum is -200 and max stores 0.
  keys.set_int("Cash", std::max(0, engine::saturating_add(keys.get_int("Cash"), -static_cast<long long>(RewardedCost))));
  // Read back from the store after the charge, so the label shows the clamped amount.
  GameManager::ins->TotalCashTxt->set_text(std::to_string(keys.get_int("Cash")));
}

}  // namespace trackshot
