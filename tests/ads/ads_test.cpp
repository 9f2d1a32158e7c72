// The ad components on the local provider: the rewarded video's cash rule, the interstitial
// that is always reloaded after it closes, the one AdmobAds of a run, and the ad screen that
// holds the game while an ad is up.

#include <gtest/gtest.h>

#include <climits>

#include <filesystem>
#include <fstream>
#include <string>

#include "ads/AdmobAds.hpp"
#include "ads/InterstitialAdsScript.hpp"
#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "platform/diag/log.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/ad_overlay.hpp"
#include "platform/services/local_ad_provider.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/text_label.hpp"
#include "support/game_rig.hpp"

namespace {

constexpr float frame_dt = 1.0f / 60.0f;

// Short times keep the tests quick. A load takes 0.5 seconds, so a run of 0.1 leaves an ad still
// loading and a run of 0.6 finishes it.
engine::ad_provider_settings quick_ads() {
  engine::ad_provider_settings s;
  s.load_seconds = 0.5f;
  s.interstitial_seconds = 1;
  s.rewarded_seconds = 2;
  return s;
}

// A scene whose services carry the local provider, with a game manager and its cash label.
struct ad_scene {
  // Declared before the scene because members are built in order and the scene's services point at
  // it. It is also destroyed after the scene.
  engine::local_ad_provider ads{quick_ads()};
  engine::scene s;
  trackshot::GameManager* gm;
  engine::text_label* cash;
  explicit ad_scene(engine::scene_services services = {}) : s(with_ads(services)) {
    test_support::game_rig rig(s);
    gm = &rig.game_manager();
    cash = &rig.label(rig.object("UI"), "Cash");
    gm->TotalCashTxt = cash;
  }
  engine::scene_services with_ads(engine::scene_services services) {
    services.ads = &ads;
    return services;
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.1 seconds gives 6 frames and 0.6 gives 36.
    for (int i = 0, n = int(seconds / frame_dt + 0.5f); i < n; ++i) {
      s.run_frame(frame_dt);
      ads.update(frame_dt);
    }
  }
};

TEST(InterstitialAdsScript, ARewardedVideoCostsCashOnlyWhenTheNetworkIsReadyAndNeverBelowZero) {
  struct row {
    bool ready;
    int cash;
    int left;
  };
  // A video costs 500: 800 leaves 300, while 300 would fall to -200 and stops at 0. INT_MIN checks
  // that the subtraction doesn't overflow into a large positive sum. The row that isn't ready
  // keeps its 300.
  for (const row r : {row{true, 300, 0}, row{true, 800, 300}, row{false, 300, 300}, row{true, INT_MIN, 0}}) {
    engine::log::quiet_scope quiet;
    // Messages from an earlier row would otherwise satisfy the check for the warning.
    engine::log::clear();
    ad_scene a;
    auto& script = a.s.create_object("Ads").add_component<trackshot::InterstitialAdsScript>();
    a.s.keys().set_int("Cash", r.cash);
    a.s.start();
    a.run(r.ready ? 1 : 0.1f);
    // A marker text shows whether the label was written at all, which an equal cash figure could
    // not.
    a.cash->set_text("unchanged");
    script.ShowRewardedAd();
    EXPECT_EQ(a.s.keys().get_int("Cash"), r.left) << r.cash << (r.ready ? " ready" : " not ready");
    EXPECT_EQ(a.cash->get_text(), r.ready ? std::to_string(r.left) : "unchanged");
    EXPECT_EQ(engine::log::contains("Rewarded ad not ready at the moment! Please try again later!"), !r.ready);
  }
}

TEST(InterstitialAdsScript, AnInterstitialShowsOnlyWhenReady) {
  engine::log::quiet_scope quiet;
  engine::log::clear();
  ad_scene a;
  a.ads.attach_screen();
  auto& script = a.s.create_object("Ads").add_component<trackshot::InterstitialAdsScript>();
  a.s.start();
  // Only 0.1 of the 0.5 second load has passed, so this first request to show must fail.
  a.run(0.1f);
  script.ShowInterstitialAd();
  EXPECT_FALSE(a.ads.on_screen());
  EXPECT_TRUE(engine::log::contains("Interstitial ad not ready at the moment! Please try again later!"));
  a.run(1);
  script.ShowInterstitialAd();
  ASSERT_TRUE(a.ads.on_screen());
  EXPECT_EQ(a.ads.on_screen()->name, "Interstitial_Android");
  EXPECT_FALSE(a.ads.on_screen()->rewarded);
}

TEST(AdmobAds, AClosedInterstitialStartsANewRequest) {
  engine::log::quiet_scope quiet;
  ad_scene a;
  a.ads.attach_screen();
  auto& admob = a.s.create_object("Admob").add_component<trackshot::AdmobAds>();
  a.s.start();
  a.run(0.1f);
  const engine::ad_id first = admob.interstitial;
  // An id of 0 means that no interstitial has been requested.
  ASSERT_NE(first, 0) << "requested on the first frame";
  a.run(0.6f);
  ASSERT_TRUE(a.ads.mobile().is_loaded(first));
  admob.ShowInterstitialAd();
  a.run(0.1f);
  ASSERT_TRUE(a.ads.on_screen());
  // Together with the run before it, this outlasts the 1 second interstitial, so close() is
  // expected to succeed.
  a.run(1);
  ASSERT_TRUE(a.ads.close());
  a.run(0.1f);
  EXPECT_NE(admob.interstitial, first) << "a fresh one replaces the closed one";
  EXPECT_TRUE(engine::log::contains("Ad Closed"));
  // The replacement has a new id and needs a full load of its own.
  a.run(0.6f);
  EXPECT_TRUE(a.ads.mobile().is_loaded(admob.interstitial));
}

TEST(AdmobAds, ShowingBeforeAnythingWasRequestedEndsTheCallAndANotLoadedOneIsRequestedAgain) {
  ad_scene a;
  auto& admob = a.s.create_object("Admob").add_component<trackshot::AdmobAds>();
  // As a button would call them: nothing to hide or show, so each call ends there.
  a.s.dispatch([&] { admob.hideBanner(); });
  a.s.dispatch([&] { admob.ShowInterstitialAd(); });
  EXPECT_EQ(admob.interstitial, 0);
  a.s.start();
  a.run(0.1f);
  const engine::ad_id first = admob.interstitial;
  admob.ShowingAds();  // still loading
  // After 0.1 seconds the first ad is not loaded, so the call swaps in a new request and puts
  // nothing on screen.
  EXPECT_NE(admob.interstitial, first);
  EXPECT_FALSE(a.ads.on_screen());
}

TEST(AdmobAds, TheBannerShowsOnceLoadedAndHides) {
  ad_scene a;
  auto& admob = a.s.create_object("Admob").add_component<trackshot::AdmobAds>();
  a.s.start();
  admob.reqBannerAd();
  a.run(0.6f);
  // Comparing the whole list also proves that no second banner is up.
  EXPECT_EQ(a.ads.visible_banners(), std::vector<std::string>{"sample/banner"});
  admob.hideBanner();
  EXPECT_TRUE(a.ads.visible_banners().empty());
}

TEST(AdmobAds, ASecondOneRemovesItsOwnObject) {
  ad_scene a;
  auto& first = a.s.create_object("First").add_component<trackshot::AdmobAds>();
  engine::game_object& second = a.s.create_object("Second");
  second.add_component<trackshot::AdmobAds>();
  a.s.start();
  // Gives both components their first frame and the duplicate's object time to go.
  a.run(0.1f);
  EXPECT_EQ(trackshot::AdmobAds::instance.get(), &first);
  EXPECT_TRUE(first.object().survives_reload());
  int left = 0;
  // Counts by name, as a reference to the second object may no longer be valid here.
  a.s.for_each_object([&](engine::game_object& o) { left += o.name() == "Second"; });
  EXPECT_EQ(left, 0);
}

TEST(AdmobAds, OneSurvivesAReloadAndTheReloadedScenesOwnCopyRemovesItself) {
  // The process id keeps test runs at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("trackshot_admob_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "ads.scene.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // runner loads it. One copy survives reloads; the other is nested and comes back with each load.
  std::ofstream(file) << R"({"objects": [
    {"name": "Ads", "survives_reload": true, "components": [{"type": "AdmobAds"}]},
    {"name": "Level", "children": [{"name": "LevelAds", "components": [{"type": "AdmobAds"}]}]}
  ]})";
  engine::component_registry registry;
  trackshot::register_all_components(registry);
  engine::local_ad_provider ads(quick_ads());
  engine::key_store keys = engine::key_store::open(folder / "data");
  engine::scene_services services;
  services.keys = &keys;
  services.ads = &ads;
  // Built after the registry, keys and provider it uses, and so destroyed before them.
  engine::scene_runner runner(registry, services, {file, 1, frame_dt});
  ASSERT_TRUE(runner.load().empty());
  runner.step();
  const engine::ad_id before = trackshot::AdmobAds::instance->interstitial;
  ASSERT_NE(before, 0);
  ASSERT_TRUE(runner.reload().empty());
  runner.step();
  runner.step();
  // The removed copy must not clear the shared instance; this also guards the dereferences below.
  ASSERT_TRUE(trackshot::AdmobAds::instance);
  EXPECT_EQ(trackshot::AdmobAds::instance->object().name(), "Ads");
  EXPECT_EQ(runner.current().find_components<trackshot::AdmobAds>().size(), 1u);
  EXPECT_EQ(runner.current().find("/Level/LevelAds"), nullptr) << "the level's copy went";
  EXPECT_NE(trackshot::AdmobAds::instance->interstitial, before) << "the survivor asks for a fresh ad";
  std::filesystem::remove_all(folder);
}

// The ad screen of a scene: a panel with a title, a countdown and a close button, and a banner.
struct screen {
  engine::game_object* panel;
  engine::game_object* close;
  engine::game_object* banner;
  engine::text_label* countdown;
  engine::ad_overlay* overlay;
  explicit screen(engine::scene& s) {
    test_support::game_rig rig(s);
    engine::game_object& root = rig.object("AdScreen");
    overlay = &root.add_component<engine::ad_overlay>();
    panel = &rig.object("Panel", &root);
    close = &rig.object("Close", panel);
    // A child of the root, not of the panel, so that hiding the panel doesn't hide the banner.
    banner = &rig.object("Banner", &root);
    countdown = &rig.label(*panel, "Countdown");
    overlay->Panel = panel;
    overlay->Title = &rig.label(*panel, "Title");
    overlay->Countdown = countdown;
    overlay->CloseButton = close;
    overlay->Banner = banner;
  }
};

TEST(AdOverlay, HoldsTheGameWhileAnAdIsUpAndLetsItCloseAfterTheCountdown) {
  engine::silent_audio_output speaker;
  engine::scene_services services;
  services.audio = &speaker;
  ad_scene a(services);
  screen view(a.s);
  auto& admob = a.s.create_object("Admob").add_component<trackshot::AdmobAds>();
  a.s.start();
  // Used in place of ad_scene::run, which would also update the provider and count each frame
  // twice.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) a.s.run_frame(frame_dt);  // the overlay hands the provider its time
  };
  // 40 frames are about 0.67 seconds, enough for the 0.5 second load.
  frames(40);
  EXPECT_FALSE(view.panel->active_self());
  // Starts from full volume so that the 0 below proves the ad muted it.
  speaker.set_master_volume(1);
  admob.ShowInterstitialAd();
  frames(2);
  ASSERT_TRUE(view.panel->active_self());
  EXPECT_FALSE(view.close->active_self()) << "the countdown runs first";
  // Two frames take at most 0.03 of the 1 second, and the remaining 0.97 shows as 1.
  EXPECT_EQ(view.countdown->get_text(), "1");
  EXPECT_EQ(a.s.clock().time_scale(), 0);
  EXPECT_EQ(speaker.master_volume(), 0);
  const double held_at = a.s.clock().time();
  // A further second completes the countdown, which therefore can't depend on the stopped game
  // clock.
  frames(60);
  EXPECT_EQ(a.s.clock().time(), held_at) << "no game time passes under an ad";
  ASSERT_TRUE(view.close->active_self());
  view.overlay->CloseAd();
  EXPECT_FALSE(view.panel->active_self());
  EXPECT_EQ(a.s.clock().time_scale(), 1);
}

}  // namespace

namespace {

TEST(AdOverlay, ASceneThatStartsUnderAnAdIsHeldFromItsFirstFrame) {
  // The interstitial opened as the last scene asked for its reload.
  engine::local_ad_provider ads(quick_ads());
  ads.attach_screen();
  const engine::ad_id ad = ads.mobile().create_interstitial("unit/i");
  ads.mobile().load(ad);
  // One second is more than the 0.5 second load, so the ad is ready to show.
  ads.update(1);
  ads.mobile().show(ad);
  // The ad must stay up with no screen attached, as between two scenes.
  ads.detach_screen();
  ASSERT_TRUE(ads.on_screen());

  engine::scene_services services;
  services.ads = &ads;
  engine::scene s(services);
  screen view(s);
  s.start();
  for (int i = 0; i < 30; ++i) s.run_frame(frame_dt);
  EXPECT_TRUE(view.panel->active_self());
  // Exactly 0: even one frame run before the hold would have moved the clock.
  EXPECT_EQ(s.clock().time(), 0) << "no game time passes before the ad is closed";
}

}  // namespace
