/*
 * Keeps one interstitial and one banner at the mobile ads SDK, each known by the id held in a
 * field. Both are requested the same way: destroy the old ad if there is one, create a new one,
 * subscribe a listener, then start loading. Events come back through listener() to on_ad, which
 * calls the matching handler; a close event leads to a new interstitial request. The first frame
 * initialises the SDK before the first request, and only the component held in the static instance
 * does so.
 */
#include "ads/AdmobAds.hpp"

#include "ads/ad_network.hpp"
#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void AdmobAds::fields(engine::field_visitor& v) {
  engine::field(v, "bannerAdId", bannerAdId);
  engine::field(v, "InterstitialAdID", InterstitialAdID);
  engine::field(v, "rewarded_Ad_ID", rewarded_Ad_ID);
  engine::field(v, "bannerAd", bannerAd);
  engine::field(v, "interstitial", interstitial);
  engine::field(v, "GameID", GameID);
}

void AdmobAds::describe(engine::operations<AdmobAds>& ops) {
  ops.add("ShowInterstitialAd", &AdmobAds::ShowInterstitialAd);
  ops.add("ShowingAds", &AdmobAds::ShowingAds);
  ops.add("requestInterstital", &AdmobAds::requestInterstital);
  ops.add("reqBannerAd", &AdmobAds::reqBannerAd);
  ops.add("hideBanner", &AdmobAds::hideBanner);
}

void AdmobAds::on_created() {
  // The check compares objects, so a second copy destroys its whole object and leaves instance
  // pointing at the first.
  if (instance && &instance->object() != &object()) {
    scene_ref().destroy(object());
    return;
  }
  instance = this;
  object().set_survives_reload(true);
}

void AdmobAds::on_first_frame() {
  // A copy that lost out in on_created must not initialise the SDK again or request an
  // interstitial of its own.
  if (instance.get() != this) return;
  ad_services_of(scene_ref()).mobile().initialise([] {});
  requestInterstital();
}

// The notifications of this scene's ads stop with it; the ads themselves stay with the SDK.
void AdmobAds::on_destroyed() {
  if (instance.get() != this || !scene_ref().services().ads) return;
  engine::mobile_ads& sdk = scene_ref().services().ads->mobile();
  sdk.subscribe(interstitial, {});
  sdk.subscribe(bannerAd, {});
}

// Notifications arrive from the SDK during a frame; each runs as a callback of this component,
// and not at all once it is gone.
engine::ad_listener AdmobAds::listener() {
  return [self = engine::Ref<AdmobAds>(this)](engine::ad_event e) {
    if (AdmobAds* a = self.get()) a->scene_ref().dispatch([a, e] { a->on_ad(e); });
  };
}

void AdmobAds::on_ad(engine::ad_event e) {
  if (e == engine::ad_event::loaded) HandleOnAdLoaded();
  if (e == engine::ad_event::opened) HandleOnAdOpened();
  if (e == engine::ad_event::closed) HandleOnAdClosed();
}

void AdmobAds::requestInterstital() {
  engine::mobile_ads& sdk = ad_services_of(scene_ref()).mobile();
  // The one it replaces is spent or superseded; the SDK need not keep it.
  if (interstitial) sdk.destroy(interstitial);
  interstitial = sdk.create_interstitial(InterstitialAdID);
  // Subscribed before the load starts, so the loaded event already has a listener when it comes.
  sdk.subscribe(interstitial, listener());
  sdk.load(interstitial);
}

void AdmobAds::ShowInterstitialAd() {
  if (!interstitial) throw engine::missing_reference("AdmobAds.interstitial was never requested");
  engine::mobile_ads& sdk = ad_services_of(scene_ref()).mobile();
  if (sdk.is_loaded(interstitial)) {
    sdk.show(interstitial);
  } else {
    // Nothing shows on this call: the ad that was not ready is replaced by a fresh request, and a
    // later call can show that one.
    requestInterstital();
  }
}

void AdmobAds::ShowingAds() { ShowInterstitialAd(); }

void AdmobAds::reqBannerAd() {
  engine::mobile_ads& sdk = ad_services_of(scene_ref()).mobile();
  if (bannerAd) sdk.destroy(bannerAd);
  bannerAd = sdk.create_banner(bannerAdId);
  sdk.subscribe(bannerAd, listener());
  sdk.load(bannerAd);
}

void AdmobAds::hideBanner() {
  // An id of 0 means reqBannerAd has not run, so there is no banner to hide.
  if (!bannerAd) throw engine::missing_reference("AdmobAds.bannerAd was never requested");
  ad_services_of(scene_ref()).mobile().hide(bannerAd);
}

void AdmobAds::HandleOnAdLoaded() { engine::log::debug("Ad Loaded"); }

void AdmobAds::HandleOnAdOpened() { engine::log::debug("HandleAdOpened event received"); }

void AdmobAds::HandleOnAdClosed() {
  engine::log::debug("Ad Closed");
  requestInterstital();
}

}  // namespace trackshot
