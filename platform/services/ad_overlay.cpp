/*
 * Shows the local provider's ads and banner on the scene's UI and stops the game while an ad is
 * up. Each frame advances the provider, then copies its state into the panels and labels; enabling
 * and closing refresh the same way at once. The hold on time and sound follows from whether an ad
 * is on screen.
 */
#include "platform/services/ad_overlay.hpp"

#include <cmath>
#include <string>

#include "platform/audio/audio_system.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/local_ad_provider.hpp"
#include "platform/ui/text_label.hpp"

namespace engine {

void ad_overlay::fields(field_visitor& v) {
  field(v, "Panel", Panel);
  field(v, "Title", Title);
  field(v, "Countdown", Countdown);
  field(v, "CloseButton", CloseButton);
  field(v, "Banner", Banner);
  field(v, "BannerText", BannerText);
}

void ad_overlay::describe(operations<ad_overlay>& ops) { ops.add("CloseAd", &ad_overlay::CloseAd); }

local_ad_provider* ad_overlay::provider() const {
  // Null when the scene has no ad service or one of another kind; callers check for it.
  return dynamic_cast<local_ad_provider*>(scene_ref().services().ads);
}

void ad_overlay::on_enabled() {
  if (auto* p = provider(); p && !attached_) {
    p->attach_screen();
    attached_ = true;
    // An ad opened before this scene began (between levels) holds it from its first frame.
    if (p->on_screen()) show_state(*p);
  }
}

void ad_overlay::on_disabled() {
  // Detaches just what on_enabled attached, keeping the two calls paired.
  if (auto* p = provider(); p && attached_) p->detach_screen();
  attached_ = false;
  hold_game(false);
}

void ad_overlay::on_frame() {
  local_ad_provider* p = provider();
  if (!p) {
    if (Panel) Panel->set_active(false);
    if (Banner) Banner->set_active(false);
    return;
  }
  // The hold sets the time scale to 0, so the countdown has to run on unscaled time.
  p->update(scene_ref().clock().unscaled_delta());
  show_state(*p);
}

void ad_overlay::CloseAd() {
  if (local_ad_provider* p = provider(); p && p->close()) show_state(*p);
}

void ad_overlay::set_label(const Ref<text_label>& label, std::string& shown, const std::string& text) {
  // A missing label returns before shown is updated, so the text is still set once the label
  // exists.
  if (!label || text == shown) return;
  shown = text;
  label->set_text(text);
}

void ad_overlay::show_state(const local_ad_provider& p) {
  const auto& ad = p.on_screen();
  hold_game(ad.has_value());
  const std::string* banner = p.shown_banner();
  // The banner gives way while a full ad is up.
  Banner->set_active(banner && !ad);
  if (banner) {
    scratch_.assign("AD  ").append(*banner);
    set_label(BannerText, banner_shown_, scratch_);
  }
  Panel->set_active(ad.has_value());
  if (!ad) return;
  scratch_.assign(ad->rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT").append("\n").append(ad->name);
  set_label(Title, title_shown_, scratch_);
  CloseButton->set_active(ad->can_close());
  scratch_.clear();
  // Rounded up, so 4.2 seconds left reads 5; the label is blank once the ad can be closed.
  if (!ad->can_close()) scratch_ = std::to_string(int(std::ceil(ad->seconds_left)));
  set_label(Countdown, countdown_shown_, scratch_);
}

// An ad holds the game: no game time passes and its sound is silent until the ad closes.
void ad_overlay::hold_game(bool hold) {
  if (scene_ref().tearing_down()) return;
  audio_system& audio = audio_system::of(scene_ref());
  // Every frame: a listener switched on under the ad would make the output heard again.
  if (hold) audio.output().set_master_volume(0);
  // Past this point the state really changes. Saving the scale again during a hold would store 0
  // and leave the game frozen after the ad.
  if (hold == holding_) return;
  holding_ = hold;
  game_clock& clock = scene_ref().clock();
  if (hold) {
    held_scale_ = clock.time_scale();
    clock.set_time_scale(0);
  } else {
    clock.set_time_scale(held_scale_);
    audio.output().set_master_volume(audio.listener_count() > 0 ? 1.0f : 0.0f);
  }
}

}  // namespace engine
