#pragma once
// The hands shop on a key store that outlives each load (load() again is a restart): the game
// manager with its cash label, the player's two arm meshes with one model per hand, the shop
// panel with a button per hand (a name and a picture inside, hidden until owned), the price
// label and the buy button.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh_renderer.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "player/shop/HandSelection.hpp"
#include "support/game_rig.hpp"

namespace shop_test {

inline engine::color hand_color(int i) { return {0.2f * static_cast<float>(i), 0.5f, 1 - 0.2f * static_cast<float>(i), 1}; }
inline std::string hand_picture(int i) { return "shop_test_hand_" + std::to_string(i) + ".png"; }

class shop_world {
 public:
  int hand_count = 3;
  int price = 500;
  std::uint64_t seed = 5;

  engine::key_store keys = engine::key_store::in_memory();
  std::unique_ptr<engine::scene> scene;
  trackshot::GameManager* gm = nullptr;
  engine::text_label* cash_label = nullptr;
  std::vector<engine::mesh_renderer*> arms;
  std::vector<engine::game_object*> models;
  std::vector<engine::image*> buttons;
  engine::game_object* panel = nullptr;
  engine::text_label* price_label = nullptr;
  engine::button* buy = nullptr;
  engine::text_label* shop_cash = nullptr;
  trackshot::HandSelection* shop = nullptr;

  shop_world() {
    for (int i = 0; i < 8; ++i)
      engine::texture_library::shared().put(hand_picture(i), std::make_shared<engine::texture>(2, 2));
  }

  void load() {
    arms.clear();
    models.clear();
    buttons.clear();
    scene.reset();
    scene = std::make_unique<engine::scene>(engine::scene_services{.keys = &keys}, seed++);
    test_support::game_rig rig(*scene);
    gm = &rig.game_manager();
    cash_label = &rig.label(rig.object("HUD"), "Cash");
    gm->TotalCashTxt = cash_label;
    engine::game_object& level = rig.object("Level");
    rig.object("Target", &level).set_tag("Enemy");
    gm->Levels.emplace_back(&level);

    engine::game_object& arm_root = rig.object("Arms");
    for (const char* name : {"Forearm", "Sleeve"})
      arms.push_back(&rig.object(name, &arm_root).add_component<engine::mesh_renderer>());
    panel = &rig.hidden("ShopPanel");
    price_label = &rig.label(*panel, "Price");
    buy = &rig.object("Buy", panel).add_component<engine::button>();
    shop_cash = &rig.label(*panel, "Cash");

    shop = &rig.object("Shop").add_component<trackshot::HandSelection>();
    shop->SelectingHandsUI = panel;
    shop->Price = price;
    shop->PriceText = price_label;
    shop->BuyButton = buy;
    shop->CashText = shop_cash;
    for (auto* a : arms) shop->PlayerHands.emplace_back(a);
    for (int i = 0; i < hand_count; ++i) {
      models.push_back(&rig.object("Hand" + std::to_string(i), &arm_root));
      engine::game_object& b = rig.object("HandButton" + std::to_string(i), panel);
      buttons.push_back(&b.add_component<engine::image>());
      // Authored hidden: the shop shows them once the hand is owned.
      rig.label(b, "Name").object().set_active(false);
      rig.hidden("Picture", &b).add_component<engine::image>();
      trackshot::AllHands h;
      h.Hand = models.back();
      h.Mat.color = hand_color(i);
      h.HandButtonImage = buttons.back();
      h.ImageToChange = hand_picture(i);
      shop->Hands.push_back(h);
    }
    scene->start();
    scene->run_frame(1.0f / 60);
  }

  [[nodiscard]] int key(const std::string& k) const { return keys.get_int(k); }
  [[nodiscard]] bool shown_as_owned(int i) const {
    for (engine::transform* c : buttons.at(i)->get_transform().children())
      if (!c->object().active_self()) return false;
    return buttons.at(i)->sprite_file() == hand_picture(i);
  }
  // The hand the arms and the models show, or -1 when they disagree.
  [[nodiscard]] int worn() const {
    int shown = -1;
    for (int i = 0; i < static_cast<int>(models.size()); ++i) {
      if (!models[i]->active_self()) continue;
      if (shown != -1) return -1;
      shown = i;
    }
    for (auto* a : arms)
      if (shown < 0 || a->material().color != hand_color(shown)) return -1;
    return shown;
  }
};

}  // namespace shop_test
