#pragma once
// The desktop's ad services: a local provider that behaves as a real network. Ads load after a
// delay (always filled, never filled, or not at all when off), a shown ad takes the whole
// screen with a countdown before it can be closed, reports opened, closed and, for a rewarded
// video watched to its end, rewarded, and banners sit at the bottom once loaded. Time is the
// real time the app hands to update(), so a headless run at a fixed frame time repeats exactly.
//
// The provider keeps the state; an ad screen (the AdOverlay component in each scene) draws it,
// pauses the game while an ad is up and passes the close press back. Without a screen attached
// an ad cannot open: show() then reports the ad closed at once, so the game never waits.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ad_services.hpp"

namespace engine {

enum class ad_fill : std::uint8_t { always, never, off };
// "always-fill", "never-fill", "off"; false for any other text.
[[nodiscard]] bool parse_ad_fill(std::string_view text, ad_fill* out);

struct ad_provider_settings {
  ad_fill fill = ad_fill::always;
  float load_seconds = 1.5f;
  float interstitial_seconds = 5;
  float rewarded_seconds = 10;
};

// What the screen shows of the ad that is up.
struct shown_ad {
  bool rewarded = false;
  std::string name;  // the placement or unit
  float seconds_left = 0;
  // Within a whisker counts as done: float frame times add up short of round sums.
  [[nodiscard]] bool can_close() const { return seconds_left <= 1e-4f; }
};

class local_ad_provider final : public ad_services, video_ad_network, mobile_ads {
 public:
  using log_callback = std::function<void(std::string)>;
  explicit local_ad_provider(ad_provider_settings settings = {}, log_callback log = {});

  video_ad_network& video() override { return *this; }
  mobile_ads& mobile() override { return *this; }

  // Video ad network.
  void initialise(std::string_view game_id, bool test_mode) override;
  [[nodiscard]] bool is_ready() const override;
  void show(std::string_view placement) override;

  // Mobile ads SDK.
  void initialise(std::function<void()> done) override;
  [[nodiscard]] ad_id create_interstitial(std::string_view unit) override;
  [[nodiscard]] ad_id create_banner(std::string_view unit) override;
  void subscribe(ad_id ad, ad_listener listener) override;
  void load(ad_id ad) override;
  [[nodiscard]] bool is_loaded(ad_id ad) const override;
  void show(ad_id ad) override;
  void hide(ad_id ad) override;
  void destroy(ad_id ad) override;

  // Advances loads and the countdown by `real_seconds` and delivers the notifications due.
  void update(float real_seconds);

  // The screen: attached while a scene that can show ads runs.
  void attach_screen() { ++screens_; }
  void detach_screen() { screens_ = screens_ > 0 ? screens_ - 1 : 0; }
  [[nodiscard]] const std::optional<shown_ad>& on_screen() const { return on_screen_; }
  // The close press; false (and nothing happens) while the countdown runs or no ad is up.
  bool close();
  // The banners loaded and not hidden, as their unit names, in creation order.
  [[nodiscard]] std::vector<std::string> visible_banners() const;
  // The unit of the newest banner on the screen (the one drawn), or null; allocates nothing.
  [[nodiscard]] const std::string* shown_banner() const;

  [[nodiscard]] const ad_provider_settings& settings() const { return settings_; }

 private:
  enum class kind : std::uint8_t { interstitial, banner };
  enum class load_state : std::uint8_t { idle, loading, loaded, failed, shown };
  struct ad {
    ad_id id = 0;
    kind type = kind::interstitial;
    std::string unit;
    load_state state = load_state::idle;
    float wait = 0;
    bool hidden = false;
    ad_listener listener{};
  };
  struct pending {
    ad_id ad;  // 0: the video network's, which nobody listens to
    ad_event event;
  };

  ad* find(ad_id id);
  [[nodiscard]] const ad* find(ad_id id) const;
  void open(shown_ad a, ad_id source);
  void advance_loads(float dt);
  void deliver();
  void say(const std::string& line) const;

  ad_provider_settings settings_;
  log_callback log_;
  std::vector<ad> ads_;
  std::vector<pending> pending_;
  std::vector<pending> delivering_;
  std::vector<std::function<void()>> ready_calls_;
  ad_id next_id_ = 1;
  int screens_ = 0;
  std::optional<shown_ad> on_screen_;
  ad_id shown_source_ = 0;
  // The video network keeps one ad loaded for all placements.
  bool video_initialised_ = false;
  load_state video_state_ = load_state::idle;
  float video_wait_ = 0;
};

}  // namespace engine
