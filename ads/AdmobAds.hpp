#pragma once
// The mobile ads SDK's buttons: an interstitial that is always reloaded after it closes, and
// a banner at the bottom of the screen. One AdmobAds lives for the whole run: its object
// survives scene reloads, and a later one (a reloaded scene's own copy) removes itself.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/services/ad_services.hpp"

namespace engine {
template <class T>
class operations;
}

namespace trackshot {

class AdmobAds : public engine::behaviour<AdmobAds> {
 public:
  static constexpr std::string_view component_name = "AdmobAds";

  // Unit identifiers and the account's application identifier: settings the network issues.
  std::string bannerAdId = "sample/banner";
  std::string InterstitialAdID = "trackshot/interstitial";
  // Nothing requests a rewarded ad from this SDK.
  std::string rewarded_Ad_ID = "sample/rewarded";
  // The live banner and interstitial (0: none yet). Kept as fields, so the survivor of a
  // reload still knows the banner it put up.
  engine::ad_id bannerAd = 0;
  engine::ad_id interstitial = 0;
  static inline engine::Ref<AdmobAds> instance;
  std::string GameID = "trackshot-app";

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<AdmobAds>& ops);
  void on_created() override;
  void on_first_frame() override;
  void on_destroyed() override;

  void ShowInterstitialAd();
  void ShowingAds();
  void requestInterstital();
  void reqBannerAd();
  void hideBanner();

  void HandleOnAdLoaded();
  void HandleOnAdOpened();
  void HandleOnAdClosed();

 private:
  [[nodiscard]] engine::ad_listener listener();
  void on_ad(engine::ad_event e);
};

}  // namespace trackshot
