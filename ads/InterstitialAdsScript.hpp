#pragma once
// The video ad network's buttons: an interstitial placement, and a rewarded placement that
// costs cash when it shows. It initialises the network on its first frame.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"

namespace engine {
template <class T>
class operations;
}

namespace trackshot {

class InterstitialAdsScript : public engine::behaviour<InterstitialAdsScript> {
 public:
  static constexpr std::string_view component_name = "InterstitialAdsScript";

  // The game's identifier at the video network: a setting the network issues.
  std::string gameId = "4187302";
  bool testMode = true;

  // What a shown rewarded video costs.
  static constexpr int RewardedCost = 500;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<InterstitialAdsScript>& ops);
  void on_first_frame() override;

  void ShowInterstitialAd();
  void ShowRewardedAd();
};

}  // namespace trackshot
