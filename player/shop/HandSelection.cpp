/*
 * Runs the hands shop on top of the key store: ownership, the worn hand and the cash are read from
 * the keys when needed, not cached in members. The first frame makes hand 0 owned, puts on the
 * stored hand, then paints the price and the owned buttons. Buying and choosing both end in Equip,
 * which refuses a hand whose ownership key is not written yet, so the keys must change before the
 * hand and the labels do.
 */
#include "player/shop/HandSelection.hpp"

#include <string>

#include "core/GameManager.hpp"
#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/math/random_source.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/math/saturating.hpp"

namespace trackshot {

namespace {

std::string owned_key(int index) { return "UnlockedHands" + std::to_string(index); }
std::string equipped_key(int index) { return "UnlockedHandsEquip" + std::to_string(index); }
constexpr std::string_view shown_key = "ShowHands";
constexpr std::string_view cash_key = "Cash";
constexpr std::string_view sold_out_text = "Sold out";

}  // namespace

void HandSelection::fields(engine::field_visitor& v) {
  engine::field(v, "SelectingHandsUI", SelectingHandsUI);
  engine::field(v, "PlayerHands", PlayerHands);
  engine::field(v, "Price", Price);
  engine::field(v, "PriceText", PriceText);
  engine::field(v, "Hands", Hands);
  engine::field(v, "BuyButton", BuyButton);
  engine::field(v, "CashText", CashText);
}

void HandSelection::describe(engine::operations<HandSelection>& ops) {
  ops.add("PanelActivation", &HandSelection::PanelActivation);
  ops.add("Equip", &HandSelection::Equip);
  ops.add("UnlockHand", &HandSelection::UnlockHand);
}

// The range check comes first, so an index such as 5 in a shop of 4 hands is refused without a key
// lookup; only the value 1 counts as owned.
bool HandSelection::owned(int index) const {
  return index >= 0 && index < static_cast<int>(Hands.size()) && scene_ref().keys().get_int(owned_key(index)) == 1;
}

// An empty list counts as all owned, which keeps UnlockHand from drawing out of nothing.
bool HandSelection::all_owned() const {
  for (int i = 0; i < static_cast<int>(Hands.size()); ++i)
    if (!owned(i)) return false;
  return true;
}

void HandSelection::on_first_frame() {
  engine::key_store& keys = scene_ref().keys();
  // Written before the stored choice is checked, so the fallback to hand 0 below passes the
  // ownership test in Equip.
  keys.set_int(owned_key(0), 1);
  keys.set_int(equipped_key(0), 1);
  const int shown = keys.get_int(shown_key);
  if (!owned(shown)) {
    // Hand 0 is always there to fall back on.
    engine::log::warning("HandSelection: the stored ShowHands " + std::to_string(shown) +
                         " names no owned hand of the " + std::to_string(Hands.size()) + "; hand 0 is worn");
    Equip(0);
  } else {
    Equip(shown);
  }
  show_price();
  for (int i = 0; i < static_cast<int>(Hands.size()); ++i)
    if (owned(i)) show_owned(i);
}

void HandSelection::PanelActivation(bool show) {
  SelectingHandsUI->set_active(show);
  if (show) show_cash();
}

void HandSelection::Equip(int index) {
  if (!owned(index)) return;
  engine::key_store& keys = scene_ref().keys();
  keys.set_int(equipped_key(index), 1);
  keys.set_int(shown_key, index);
  wear(index);
  show_owned(index);
}

void HandSelection::UnlockHand() {
  engine::key_store& keys = scene_ref().keys();
  // With a Price of 500, cash of 500 buys nothing, while 501 buys a hand and leaves 1.
  const int cash = keys.get_int(cash_key);
  // Strictly more than the price; with nothing left to draw nothing is taken.
  if (cash <= Price || all_owned()) return;
  const int count = static_cast<int>(Hands.size());
  // Draws again until an unowned hand comes up; the all_owned check above guarantees there is one
  // to find.
  do {
    Randomise = scene_ref().random().range(0, count);
  } while (owned(Randomise));
  // The keys first: whatever the screen lacks, paid cash always buys the hand.
  keys.set_int(cash_key, engine::saturating_add(cash, -static_cast<long long>(Price)));
  // Equip and show_price read ownership back from the keys, so this has to precede them.
  keys.set_int(owned_key(Randomise), 1);
  Equip(Randomise);
  show_price();
  show_cash();
  GameManager::ins->TotalCashTxt->set_text(std::to_string(keys.get_int(cash_key)));
}

// Callers check the index with owned() first, as Hands is indexed here without a range check.
void HandSelection::wear(int index) {
  const AllHands& hand = Hands[static_cast<std::size_t>(index)];
  for (const auto& r : PlayerHands) r->set_material(hand.Mat);
  // Every model goes off before the chosen one goes on, so it does not matter which was worn
  // before.
  for (const AllHands& h : Hands)
    if (h.Hand) h.Hand->set_active(false);
  hand.Hand->set_active(true);
}

void HandSelection::show_owned(int index) {
  const AllHands& hand = Hands[static_cast<std::size_t>(index)];
  engine::image& button = *hand.HandButtonImage;
  if (!hand.ImageToChange.empty()) {
    std::string error;
    if (!button.set_sprite_file(hand.ImageToChange, &error))
      engine::log::error("HandSelection.Hands[" + std::to_string(index) + "].ImageToChange: " + error);
  }
  // Reached even when the picture fails to load, so an owned hand's button still reveals its
  // children.
  for (engine::transform* child : button.get_transform().children()) child->object().set_active(true);
}

void HandSelection::show_cash() {
  if (CashText) CashText->set_text(std::to_string(scene_ref().keys().get_int(cash_key)));
}

void HandSelection::show_price() {
  const bool sold_out = all_owned();
  PriceText->set_text(sold_out ? std::string(sold_out_text) : std::to_string(Price));
  if (BuyButton) BuyButton->set_interactable(!sold_out);
}

}  // namespace trackshot
