/*
 * Buys and puts on hands in the shop, then checks the stored keys, the labels and the hand that
 * the arms and models show. Starting state goes into the key store before load, which builds a new
 * scene over that store. A second load on the same world therefore acts as a restart: scene
 * objects are replaced while keys stay. Unless a test changes them, there are three hands at a
 * price of 500.
 */
#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "shop_world.hpp"

namespace {

using shop_test::shop_world;

TEST(HandsShop, AFreshInstallOwnsAndWearsTheFirstHand) {
  shop_world w;
  w.load();
  EXPECT_EQ(w.key("UnlockedHands0"), 1);
  EXPECT_EQ(w.key("UnlockedHandsEquip0"), 1);
  EXPECT_EQ(w.key("ShowHands"), 0);
  EXPECT_EQ(w.worn(), 0);
  EXPECT_TRUE(w.shown_as_owned(0));
  EXPECT_FALSE(w.shown_as_owned(1));
  // Child 0 is the name label, which shop_world creates before the picture.
  EXPECT_FALSE(w.buttons[2]->get_transform().child(0)->object().active_self()) << "a locked hand's label stays hidden";
  EXPECT_EQ(w.price_label->get_text(), "500");
  EXPECT_TRUE(w.buy->interactable());
}

// A purchase needs strictly more cash than the price.
TEST(HandsShop, CashEqualToThePriceCannotBuyAndOneMoreCan) {
  struct row {
    int cash;
    bool buys;
    int left;
  };
  // The rows sit on both sides of the limit: 500 buys nothing, and 501 buys and leaves 1. The 1700
  // row could pay for more than one hand, yet one call takes a single price and leaves 1200.
  for (const row& r : {row{0, false, 0}, row{499, false, 499}, row{500, false, 500}, row{501, true, 1},
                       row{1700, true, 1200}}) {
    shop_world w;
    w.keys.set_int("Cash", r.cash);
    w.load();
    w.shop->UnlockHand();
    EXPECT_EQ(w.key("Cash"), r.left) << "cash " << r.cash;
    // Either locked hand may be the one sold, so the test accepts both.
    const bool bought = w.key("UnlockedHands1") == 1 || w.key("UnlockedHands2") == 1;
    EXPECT_EQ(bought, r.buys) << "cash " << r.cash;
    if (r.buys) {
      EXPECT_EQ(w.cash_label->get_text(), std::to_string(r.left));
    }
  }
}

TEST(HandsShop, APurchaseAlwaysUnlocksTheOneHandNotOwned) {
  // Hand 0 is owned from the first load and hand 2 through its key, so hand 1 is the only one left
  // to sell. Several seeds show that the result does not depend on the scene's random numbers.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    shop_world w;
    w.seed = seed;
    w.keys.set_int("UnlockedHands2", 1);
    w.keys.set_int("Cash", 600);
    w.load();
    w.shop->UnlockHand();
    EXPECT_EQ(w.key("UnlockedHands1"), 1) << "seed " << seed;
    EXPECT_EQ(w.key("ShowHands"), 1);
  }
}

TEST(HandsShop, APurchaseWearsTheNewHandAtOnce) {
  shop_world w;
  w.keys.set_int("Cash", 2000);
  w.load();
  w.shop->UnlockHand();
  const int got = w.key("ShowHands");
  // Without this stop the checks below could pass for hand 0, which is owned and worn from the
  // start.
  ASSERT_NE(got, 0);
  EXPECT_EQ(w.key("UnlockedHands" + std::to_string(got)), 1);
  EXPECT_EQ(w.key("UnlockedHandsEquip" + std::to_string(got)), 1);
  EXPECT_EQ(w.worn(), got) << "the arms take its material, its model shows and the others hide";
  EXPECT_TRUE(w.shown_as_owned(got));
}

TEST(HandsShop, OnlyOwnedHandsCanBePutOnAgain) {
  shop_world w;
  w.keys.set_int("UnlockedHands2", 1);
  w.load();
  w.shop->Equip(2);
  EXPECT_EQ(w.worn(), 2);
  // Hand 1 is still locked, and 7 and -1 are outside the three hands. Each call must leave hand 2
  // on, in the scene and in the store.
  w.shop->Equip(1);
  w.shop->Equip(7);
  w.shop->Equip(-1);
  EXPECT_EQ(w.worn(), 2);
  EXPECT_EQ(w.key("ShowHands"), 2);
  EXPECT_EQ(w.key("UnlockedHandsEquip1"), 0);
  w.shop->Equip(0);
  EXPECT_EQ(w.worn(), 0);
}

TEST(HandsShop, TheShopComesBackAfterARestart) {
  shop_world w;
  w.keys.set_int("Cash", 1200);
  w.load();
  w.shop->UnlockHand();
  const int bought = w.key("ShowHands");
  // Going back to hand 0 between purchases shows that the next sale depends on what is owned, not
  // on what is worn. The cash goes 1200, 700, 200.
  w.shop->Equip(0);
  w.shop->UnlockHand();
  const int second = w.key("ShowHands");
  w.load();
  EXPECT_EQ(w.worn(), second);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.shown_as_owned(i)) << "hand " << i;
  EXPECT_NE(bought, second);
  EXPECT_EQ(w.key("Cash"), 200);
}

TEST(HandsShop, WithEveryHandOwnedTheBuyButtonTakesNothingAndShowsSoldOut) {
  shop_world w;
  w.keys.set_int("Cash", 5000);
  w.load();
  w.shop->UnlockHand();
  EXPECT_EQ(w.price_label->get_text(), "500");
  w.shop->UnlockHand();
  EXPECT_EQ(w.price_label->get_text(), "Sold out");
  EXPECT_FALSE(w.buy->interactable());
  const int worn = w.worn();
  // Two purchases brought 5000 down to 4000; this third call must change neither the cash nor the
  // worn hand.
  w.shop->UnlockHand();
  EXPECT_EQ(w.key("Cash"), 4000);
  EXPECT_EQ(w.worn(), worn);
  w.load();
  EXPECT_EQ(w.price_label->get_text(), "Sold out") << "also after a restart";
}

TEST(HandsShop, AStoredHandThatIsNotThereFallsBackToTheFirst) {
  shop_world w;
  // Only hands 0 to 2 exist. The fallback must also rewrite the stored key, not just show hand 0.
  w.keys.set_int("ShowHands", 9);
  engine::log::quiet_scope quiet;
  w.load();
  EXPECT_EQ(w.worn(), 0);
  EXPECT_EQ(w.key("ShowHands"), 0);
}

TEST(HandsShop, ThePanelOpensWithTheCashAndCloses) {
  shop_world w;
  w.keys.set_int("Cash", 740);
  w.load();
  w.shop->PanelActivation(true);
  EXPECT_TRUE(w.panel->active_self());
  EXPECT_EQ(w.shop_cash->get_text(), "740");
  // The panel is still open, so its cash label must follow the purchase, 740 - 500, without being
  // opened again.
  w.shop->UnlockHand();
  EXPECT_EQ(w.shop_cash->get_text(), "240");
  w.shop->PanelActivation(false);
  EXPECT_FALSE(w.panel->active_self());
}

}  // namespace
