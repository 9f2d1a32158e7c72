#pragma once
// The hands shop: a panel of hand buttons and one buy button. The first hand is always owned;
// buying spends the price on a random hand not owned yet and puts it on at once; any owned
// hand can be put on again. Ownership, the equipped hand and the cash live in the key store,
// so the shop comes back as it was after a restart.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "player/shop/AllHands.hpp"

namespace engine {
class button;
class game_object;
class renderer;
class text_label;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class HandSelection : public engine::behaviour<HandSelection> {
 public:
  static constexpr std::string_view component_name = "HandSelection";

  engine::Ref<engine::game_object> SelectingHandsUI;
  // The arm meshes that take the equipped hand's material.
  std::vector<engine::Ref<engine::renderer>> PlayerHands;
  // Cash taken for one random unlock.
  int Price = 0;
  engine::Ref<engine::text_label> PriceText;
  // In shop order; a hand's index is its identity in the key store.
  std::vector<AllHands> Hands;
  // The buy button; it goes out of use once every hand is owned.
  engine::Ref<engine::button> BuyButton;
  // The cash as the shop shows it (the game's cash label sits in the hidden play HUD).
  engine::Ref<engine::text_label> CashText;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<HandSelection>& ops);
  void on_first_frame() override;

  void PanelActivation(bool show);
  // Puts on an owned hand; a hand not owned is left alone.
  void Equip(int index);
  // The buy button: needs more cash than the price and a hand not owned yet.
  void UnlockHand();

  [[nodiscard]] bool owned(int index) const;
  [[nodiscard]] bool all_owned() const;

 private:
  void show_owned(int index);
  void wear(int index);
  void show_price();
  void show_cash();

  // The hand drawn by the last purchase.
  int Randomise = 0;
};

}  // namespace trackshot
