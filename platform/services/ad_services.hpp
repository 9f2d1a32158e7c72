#pragma once
// The two ad services the game calls: a video ad network with named placements, and a mobile
// ads SDK with interstitial and banner units. Both outlive a scene (scene_services::ads).
// Notifications come back through listeners, on the game's thread, during a frame.

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

enum class ad_event : std::uint8_t { loaded, failed_to_load, opened, closed, rewarded };
[[nodiscard]] std::string_view name_of(ad_event e);

// A video ad network: initialise once, ask whether an ad is ready, show a placement.
class video_ad_network {
 public:
  virtual ~video_ad_network() = default;
  virtual void initialise(std::string_view game_id, bool test_mode) = 0;
  // Whether the default placement has an ad to show now.
  [[nodiscard]] virtual bool is_ready() const = 0;
  virtual void show(std::string_view placement) = 0;
};

// A mobile ads SDK. Ads are numbered objects (0 is none); an interstitial shows once, a banner
// shows at the bottom of the screen once it has loaded, until hidden.
using ad_id = int;
using ad_listener = std::function<void(ad_event)>;

class mobile_ads {
 public:
  virtual ~mobile_ads() = default;
  // `done` runs once the SDK is ready, during a later frame.
  virtual void initialise(std::function<void()> done) = 0;
  [[nodiscard]] virtual ad_id create_interstitial(std::string_view unit) = 0;
  // The standard banner size, at the bottom of the screen.
  [[nodiscard]] virtual ad_id create_banner(std::string_view unit) = 0;
  // One listener per ad; a new one replaces the old, an empty one removes it.
  virtual void subscribe(ad_id ad, ad_listener listener) = 0;
  // Loads with a default request.
  virtual void load(ad_id ad) = 0;
  [[nodiscard]] virtual bool is_loaded(ad_id ad) const = 0;
  virtual void show(ad_id ad) = 0;
  virtual void hide(ad_id ad) = 0;
  // Forgets the ad; unknown ids are ignored everywhere.
  virtual void destroy(ad_id ad) = 0;
};

class ad_services {
 public:
  virtual ~ad_services() = default;
  [[nodiscard]] virtual video_ad_network& video() = 0;
  [[nodiscard]] virtual mobile_ads& mobile() = 0;
};

}  // namespace engine
