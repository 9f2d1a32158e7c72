#pragma once
// Component "AdOverlay": the screen on which the local ad provider shows its ads, placed once
// in a scene's UI (scenes/templates/ads/ad_overlay.json). While an ad is up it shows the
// full-screen Panel with the ad's name and countdown, then the close button; it holds the
// game's time (time scale 0) and silences its sound until the ad is closed. Banners show in
// the Banner strip at the bottom. It also hands the provider the real time of every frame,
// so loads and countdowns run while the game is paused.
//
// Without a local provider in the scene's services it keeps everything hidden.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace engine {

template <class T>
class operations;
class local_ad_provider;
class text_label;

class ad_overlay : public behaviour<ad_overlay> {
 public:
  static constexpr std::string_view component_name = "AdOverlay";

  ad_overlay() = default;
  // A copy is a screen of its own: it attaches and holds the game by itself.
  ad_overlay(const ad_overlay& o)
      : behaviour(o), Panel(o.Panel), Title(o.Title), Countdown(o.Countdown), CloseButton(o.CloseButton),
        Banner(o.Banner), BannerText(o.BannerText) {}
  ad_overlay& operator=(const ad_overlay&) = delete;

  Ref<game_object> Panel;
  Ref<text_label> Title;
  Ref<text_label> Countdown;
  Ref<game_object> CloseButton;
  Ref<game_object> Banner;
  Ref<text_label> BannerText;

  void fields(field_visitor& v) override;
  static void describe(operations<ad_overlay>& ops);
  void on_enabled() override;
  void on_disabled() override;
  void on_frame() override;

  // The close button's press.
  void CloseAd();

  [[nodiscard]] bool holding_game() const { return holding_; }

 private:
  [[nodiscard]] local_ad_provider* provider() const;
  void show_state(const local_ad_provider& p);
  void hold_game(bool hold);

  void set_label(const Ref<text_label>& label, std::string& shown, const std::string& text);

  bool attached_ = false;
  bool holding_ = false;
  float held_scale_ = 1;
  // What the labels show, so a steady screen sets (and allocates) nothing.
  std::string banner_shown_;
  std::string title_shown_;
  std::string countdown_shown_;
  std::string scratch_;
};

}  // namespace engine
