/*
 * Simulates loading and showing ads as a set of states that move on with each update. Calls from
 * the game change those states or queue events; update then counts down the ad on screen, advances
 * loads, runs the callbacks given to initialise and last hands the queued events to the listeners.
 * Showing goes through open, which needs an attached screen, and ends in close, which queues the
 * final events. The video ad has no entry in ads_: it goes by source 0 and has its own state and
 * wait.
 */
#include "platform/services/local_ad_provider.hpp"

#include <algorithm>
#include <utility>

namespace engine {

std::string_view name_of(ad_event e) {
  switch (e) {
    case ad_event::loaded: return "loaded";
    case ad_event::failed_to_load: return "failed to load";
    case ad_event::opened: return "opened";
    case ad_event::closed: return "closed";
    case ad_event::rewarded: return "rewarded";
  }
  return "?";
}

bool parse_ad_fill(std::string_view text, ad_fill* out) {
  if (text == "always-fill") *out = ad_fill::always;
  else if (text == "never-fill") *out = ad_fill::never;
  else if (text == "off") *out = ad_fill::off;
  else return false;
  return true;
}

local_ad_provider::local_ad_provider(ad_provider_settings settings, log_callback log)
    : settings_(settings), log_(std::move(log)) {
  pending_.reserve(16);
  delivering_.reserve(16);
}

void local_ad_provider::say(const std::string& line) const {
  if (log_) log_("ads: " + line);
}

// --- the video ad network ---

void local_ad_provider::initialise(std::string_view game_id, bool test_mode) {
  // Only the first call counts, so a later one does not restart a load under way. With fill off
  // the state stays idle and is_ready stays false.
  if (settings_.fill == ad_fill::off || video_initialised_) return;
  video_initialised_ = true;
  video_state_ = load_state::loading;
  video_wait_ = settings_.load_seconds;
  say("video network initialised for game " + std::string(game_id) + (test_mode ? " (test mode)" : ""));
}

// Both services share the one screen, so an interstitial that is up also makes the video ad
// unready.
bool local_ad_provider::is_ready() const { return video_state_ == load_state::loaded && !on_screen_; }

void local_ad_provider::show(std::string_view placement) {
  if (!is_ready()) {
    say("video placement " + std::string(placement) + " asked to show with no ad ready");
    return;
  }
  // The placement's name alone decides the kind: with the default settings, a name containing
  // "Rewarded" (case matters) counts down 10 seconds and any other 5.
  const bool rewarded = placement.find("Rewarded") != std::string_view::npos;
  video_state_ = load_state::shown;
  open({rewarded, std::string(placement), rewarded ? settings_.rewarded_seconds : settings_.interstitial_seconds}, 0);
}

// --- the mobile ads SDK ---

void local_ad_provider::initialise(std::function<void()> done) {
  if (done) ready_calls_.push_back(std::move(done));
}

ad_id local_ad_provider::create_interstitial(std::string_view unit) {
  ads_.push_back({next_id_, kind::interstitial, std::string(unit)});
  // Ids count up from 1 and are not reused, so an id kept after destroy finds nothing and 0 stays
  // free for the video network.
  return next_id_++;
}

ad_id local_ad_provider::create_banner(std::string_view unit) {
  ads_.push_back({next_id_, kind::banner, std::string(unit)});
  return next_id_++;
}

// The pointer leads into ads_, so creating or destroying an ad can leave it dangling; look the ad
// up again after running a listener.
local_ad_provider::ad* local_ad_provider::find(ad_id id) {
  auto it = std::find_if(ads_.begin(), ads_.end(), [id](const ad& a) { return a.id == id; });
  return it == ads_.end() ? nullptr : &*it;
}

const local_ad_provider::ad* local_ad_provider::find(ad_id id) const {
  auto it = std::find_if(ads_.begin(), ads_.end(), [id](const ad& a) { return a.id == id; });
  return it == ads_.end() ? nullptr : &*it;
}

void local_ad_provider::subscribe(ad_id id, ad_listener listener) {
  if (ad* a = find(id)) a->listener = std::move(listener);
}

void local_ad_provider::load(ad_id id) {
  ad* a = find(id);
  if (!a || settings_.fill == ad_fill::off) return;
  // Loading starts over from any state, which is also how an interstitial that has been shown can
  // be shown again.
  a->state = load_state::loading;
  a->wait = settings_.load_seconds;
  a->hidden = false;
}

bool local_ad_provider::is_loaded(ad_id id) const {
  const ad* a = find(id);
  return a && a->state == load_state::loaded;
}

void local_ad_provider::show(ad_id id) {
  ad* a = find(id);
  if (!a) return;
  if (a->type == kind::banner) {
    // This only lifts the hiding; a banner still loading appears once its load succeeds.
    a->hidden = false;
    return;
  }
  if (a->state != load_state::loaded || on_screen_) return;
  a->state = load_state::shown;
  open({false, a->unit, settings_.interstitial_seconds}, id);
}

void local_ad_provider::hide(ad_id id) {
  if (ad* a = find(id)) a->hidden = true;
}

void local_ad_provider::destroy(ad_id id) {
  // Events still queued for this ad are dropped in deliver, which no longer finds its id.
  std::erase_if(ads_, [id](const ad& a) { return a.id == id; });
}

// --- showing ---

void local_ad_provider::open(shown_ad a, ad_id source) {
  // Queued before the screen check, so a listener gets opened and then closed even when the ad has
  // nowhere to show.
  pending_.push_back({source, ad_event::opened});
  if (screens_ == 0) {
    // Nowhere to show it: the ad goes by unseen, as a real one that fails to present.
    say(a.name + " had no screen to show on");
    pending_.push_back({source, ad_event::closed});
    if (source == 0) video_state_ = load_state::idle;
    return;
  }
  say(a.name + " opened");
  on_screen_ = std::move(a);
  shown_source_ = source;
}

bool local_ad_provider::close() {
  if (!on_screen_ || !on_screen_->can_close()) return false;
  const bool rewarded = on_screen_->rewarded;
  say(on_screen_->name + " closed" + (rewarded ? ", reward earned" : ""));
  // The reward goes into the queue ahead of closed, so the two are delivered in that order.
  if (rewarded) pending_.push_back({shown_source_, ad_event::rewarded});
  pending_.push_back({shown_source_, ad_event::closed});
  if (shown_source_ == 0) {
    // The network loads its next ad by itself.
    video_state_ = load_state::loading;
    video_wait_ = settings_.load_seconds;
  }
  on_screen_.reset();
  shown_source_ = 0;
  return true;
}

std::vector<std::string> local_ad_provider::visible_banners() const {
  std::vector<std::string> out;
  for (const ad& a : ads_)
    if (a.type == kind::banner && a.state == load_state::loaded && !a.hidden) out.push_back(a.unit);
  return out;
}

// Walks backwards because new ads are appended. The pointer holds only until ads_ next changes.
const std::string* local_ad_provider::shown_banner() const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->type == kind::banner && it->state == load_state::loaded && !it->hidden) return &it->unit;
  return nullptr;
}

void local_ad_provider::advance_loads(float dt) {
  const bool fills = settings_.fill == ad_fill::always;
  // The wait runs down only while loading, as the state is tested first. With a wait of 1.5 and
  // steps of 0.5 it goes 1.0, 0.5, 0, and the third update settles the load.
  if (video_state_ == load_state::loading && (video_wait_ -= dt) <= 0)
    video_state_ = fills ? load_state::loaded : load_state::failed;
  for (ad& a : ads_) {
    if (a.state != load_state::loading || (a.wait -= dt) > 0) continue;
    a.state = fills ? load_state::loaded : load_state::failed;
    pending_.push_back({a.id, fills ? ad_event::loaded : ad_event::failed_to_load});
  }
}

void local_ad_provider::update(float real_seconds) {
  // A negative frame time counts as zero, so it cannot lengthen a wait or the countdown.
  const float dt = std::max(0.0f, real_seconds);
  if (on_screen_) on_screen_->seconds_left = std::max(0.0f, on_screen_->seconds_left - dt);
  advance_loads(dt);
  if (!ready_calls_.empty()) {
    // The list is taken out first, so a callback that calls initialise again adds to a fresh list,
    // run on the next update, and does not disturb this loop.
    auto calls = std::exchange(ready_calls_, {});
    for (auto& c : calls) c();
  }
  deliver();
}

// Listeners may create, load, show and destroy ads: they run from a copy of the queue and each
// looks its ad up afresh.
void local_ad_provider::deliver() {
  if (pending_.empty()) return;
  // Events queued by a listener land in the other buffer and wait for the next update. Swapping
  // also lets both buffers keep their capacity.
  delivering_.swap(pending_);
  for (const pending& p : delivering_) {
    ad* a = p.ad ? find(p.ad) : nullptr;
    if (!a || !a->listener) continue;
    // Called through a copy, because a listener may replace itself or destroy its ad, which would
    // destroy the function while it runs.
    ad_listener call = a->listener;
    call(p.event);
  }
  delivering_.clear();
}

}  // namespace engine
