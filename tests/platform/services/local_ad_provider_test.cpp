// The local ad provider: loads after a delay or fails to fill, shows one ad at a time with a
// countdown before it can be closed, reports what happened, and keeps banners at the bottom.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/local_ad_provider.hpp"

namespace {

using engine::ad_event;
using engine::ad_fill;
using engine::local_ad_provider;

// Keeps the reported events in arrival order, so a test can compare the whole sequence at once.
// The listener captures this object's address, so a heard must stay alive and in place for as long
// as the provider may still report to it.
struct heard {
  std::vector<ad_event> events;
  engine::ad_listener listener() {
    return [this](ad_event e) { events.push_back(e); };
  }
};

// The waits in the tests are chosen around these times: a load takes 1 second, an interstitial
// holds for 3 and a rewarded ad for 6. Changing one moves the moments that the tests check.
local_ad_provider provider(ad_fill fill) {
  engine::ad_provider_settings s;
  s.fill = fill;
  s.load_seconds = 1;
  s.interstitial_seconds = 3;
  s.rewarded_seconds = 6;
  return local_ad_provider(s);
}

void wait(local_ad_provider& p, float seconds) {
  // Time is fed in steps of 0.1, and the small margin keeps rounding in the float sum from adding
  // a step: a wait of 3 gives 30 updates. A wait between two steps rounds up, so 3.05 gives 31
  // updates, or 3.1 seconds.
  for (float t = 0; t < seconds - 1e-4f; t += 0.1f) p.update(0.1f);
}

TEST(LocalAdProvider, AnInterstitialLoadsAfterTheDelayShowsOnceAndClosesAfterItsCountdown) {
  local_ad_provider p = provider(ad_fill::always);
  p.attach_screen();
  heard h;
  const engine::ad_id ad = p.create_interstitial("unit/i");
  p.subscribe(ad, h.listener());
  p.load(ad);
  wait(p, 0.9f);
  EXPECT_FALSE(p.is_loaded(ad)) << "still loading";
  wait(p, 0.2f);
  ASSERT_TRUE(p.is_loaded(ad));
  EXPECT_EQ(h.events, std::vector<ad_event>{ad_event::loaded});

  p.show(ad);
  // An update of 0 spends no time, so the whole 3-second countdown is still ahead when close() is
  // first tried.
  p.update(0);
  ASSERT_TRUE(p.on_screen());
  EXPECT_EQ(p.on_screen()->name, "unit/i");
  EXPECT_FALSE(p.is_loaded(ad)) << "an interstitial shows once";
  EXPECT_FALSE(p.close()) << "the countdown still runs";
  wait(p, 3);
  ASSERT_TRUE(p.on_screen()->can_close());
  EXPECT_TRUE(p.close());
  p.update(0);
  EXPECT_FALSE(p.on_screen());
  EXPECT_EQ(h.events, (std::vector<ad_event>{ad_event::loaded, ad_event::opened, ad_event::closed}));
  p.show(ad);
  EXPECT_FALSE(p.on_screen()) << "a spent interstitial does not show again";
}

TEST(LocalAdProvider, NeverFillFailsEveryLoadAndOffLoadsNothing) {
  for (const ad_fill fill : {ad_fill::never, ad_fill::off}) {
    local_ad_provider p = provider(fill);
    heard h;
    const engine::ad_id ad = p.create_interstitial("unit/i");
    p.subscribe(ad, h.listener());
    p.load(ad);
    p.video().initialise("1234567", true);
    wait(p, 2);
    EXPECT_FALSE(p.is_loaded(ad));
    EXPECT_FALSE(p.video().is_ready());
    // A load that cannot fill is reported once as a failure, while with ads off the listener hears
    // nothing at all.
    const auto expected = fill == ad_fill::never ? std::vector<ad_event>{ad_event::failed_to_load}
                                                 : std::vector<ad_event>{};
    EXPECT_EQ(h.events, expected);
  }
}

TEST(LocalAdProvider, TheVideoNetworkRewardsAWatchedRewardedVideoAndLoadsTheNext) {
  local_ad_provider p = provider(ad_fill::always);
  p.attach_screen();
  EXPECT_FALSE(p.video().is_ready()) << "not initialised";
  p.video().initialise("1234567", true);
  wait(p, 1.1f);
  ASSERT_TRUE(p.video().is_ready());
  p.video().show("Rewarded_Video_Ads_");
  ASSERT_TRUE(p.on_screen());
  EXPECT_TRUE(p.on_screen()->rewarded);
  EXPECT_FALSE(p.video().is_ready()) << "one ad at a time";
  // Five of the 6 seconds have run, so close() must still refuse; the further wait of 1 completes
  // the countdown.
  wait(p, 5);
  EXPECT_FALSE(p.close());
  wait(p, 1);
  EXPECT_TRUE(p.close());
  EXPECT_FALSE(p.video().is_ready()) << "the next one is loading";
  wait(p, 1.1f);
  EXPECT_TRUE(p.video().is_ready());
}

TEST(LocalAdProvider, WithoutAScreenAnAdGoesByAtOnce) {
  local_ad_provider p = provider(ad_fill::always);
  heard h;
  const engine::ad_id ad = p.create_interstitial("unit/i");
  p.subscribe(ad, h.listener());
  p.load(ad);
  wait(p, 1.1f);
  // With no attach_screen() before it, the ad still reports opened and closed, and no countdown
  // has to run in between.
  p.show(ad);
  p.update(0);
  EXPECT_FALSE(p.on_screen());
  EXPECT_EQ(h.events, (std::vector<ad_event>{ad_event::loaded, ad_event::opened, ad_event::closed}));
}

TEST(LocalAdProvider, BannersShowAtTheBottomOnceLoadedUntilHidden) {
  local_ad_provider p = provider(ad_fill::always);
  const engine::ad_id banner = p.create_banner("unit/b");
  p.load(banner);
  EXPECT_TRUE(p.visible_banners().empty());
  wait(p, 1.1f);
  EXPECT_EQ(p.visible_banners(), std::vector<std::string>{"unit/b"});
  p.hide(banner);
  EXPECT_TRUE(p.visible_banners().empty());
  // No second load or wait comes before the check: hiding keeps the loaded banner, so showing it
  // again takes effect at once.
  p.show(banner);
  EXPECT_EQ(p.visible_banners().size(), 1u);
  p.destroy(banner);
  EXPECT_TRUE(p.visible_banners().empty());
}

TEST(LocalAdProvider, AListenerMayReplaceItsOwnAdWhileBeingTold) {
  local_ad_provider p = provider(ad_fill::always);
  engine::ad_id current = p.create_interstitial("unit/i");
  int loads = 0;
  // The callback destroys the ad whose event is being delivered and subscribes itself to the new
  // one, so the provider must not depend on the old ad's entry or listener once it has made the
  // call.
  std::function<void(ad_event)> on_event = [&](ad_event e) {
    if (e != ad_event::loaded) return;
    ++loads;
    p.destroy(current);
    current = p.create_interstitial("unit/i");
    p.subscribe(current, on_event);
    p.load(current);
  };
  p.subscribe(current, on_event);
  p.load(current);
  // Each load starts when the one before it is reported, so loads end at about 1, 2 and 3 seconds.
  // The 3.1 seconds given here cover the third but not a fourth.
  wait(p, 3.05f);
  EXPECT_EQ(loads, 3);
}

TEST(LocalAdProvider, ReadsItsFillOption) {
  ad_fill f = ad_fill::off;
  EXPECT_TRUE(engine::parse_ad_fill("always-fill", &f));
  EXPECT_EQ(f, ad_fill::always);
  EXPECT_TRUE(engine::parse_ad_fill("never-fill", &f));
  EXPECT_EQ(f, ad_fill::never);
  EXPECT_TRUE(engine::parse_ad_fill("off", &f));
  EXPECT_EQ(f, ad_fill::off);
  EXPECT_FALSE(engine::parse_ad_fill("sometimes", &f));
}

}  // namespace
