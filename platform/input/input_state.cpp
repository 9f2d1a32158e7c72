/*
 * Turns queued input events into touch, mouse and key state that holds for one frame. Injected
 * events are checked and queued; begin_frame clears the last frame's edges, applies the queue in
 * order and publishes the touches for the queries. At most one press or release of a finger,
 * button or key lands in a frame, and later ones wait in deferred_, so a quick tap still shows
 * both its edges. A finger can drive the left button and the left button can make a touch,
 * depending on two switches.
 */
#include "platform/input/input_state.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/diag/log.hpp"
#include "platform/input/scene_input.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {

// The finger that a held left mouse button stands for.
constexpr int mouse_finger = 0;

std::string lower_case(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Ignores ASCII case without building lowered copies, so key queries allocate nothing.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool contains_key(const std::vector<std::string>& keys, std::string_view name) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& k) { return same_key(k, name); });
}

void remove_key(std::vector<std::string>& keys, std::string_view name) {
  std::erase_if(keys, [&](const std::string& k) { return same_key(k, name); });
}

const char* phase_name(touch_phase p) {
  switch (p) {
    case touch_phase::began:
      return "began";
    case touch_phase::moved:
      return "moved";
    case touch_phase::stationary:
      return "stationary";
    case touch_phase::ended:
      return "ended";
    case touch_phase::canceled:
      return "canceled";
  }
  return "?";
}

bool is_finish(touch_phase p) { return p == touch_phase::ended || p == touch_phase::canceled; }

// Two keys share one direction; holding both still gives 1, not 2.
float key_value(const input_state& in, std::string_view a, std::string_view b) {
  return (in.key(a) || in.key(b)) ? 1.0f : 0.0f;
}

}  // namespace

// An input state supplied through the scene's services wins; otherwise the scene uses its own.
input_state& input_state::of(scene& s) {
  if (auto* app_input = s.services().input) return *app_input;
  return scene_input::of(s).state();
}

// ---------------------------------------------------------------- injection

void input_state::inject_touch(int finger_id, touch_phase phase, vec2 position) {
  // Judged as of the end of the queue, not the current frame, so began, ended and began again may
  // be injected together.
  const bool down = finger_down_or_queued(finger_id);
  if (phase == touch_phase::began && down)
    throw std::invalid_argument("touch " + std::to_string(finger_id) +
                                " began but that finger is already down");
  if (phase != touch_phase::began && !down)
    throw std::invalid_argument("touch " + std::to_string(finger_id) + " " + phase_name(phase) +
                                " but that finger is not down (it must begin first)");
  event e;
  e.kind = event_kind::touch;
  e.id = finger_id;
  e.phase = phase;
  e.value = position;
  queue_.push_back(std::move(e));
}

void input_state::set_mouse_button(int button, bool down) {
  // Checked here because apply_button indexes its arrays without a test.
  check_button(button, "set_mouse_button");
  event e;
  e.kind = event_kind::button;
  e.id = button;
  e.down = down;
  queue_.push_back(std::move(e));
}

void input_state::set_mouse_position(vec2 position) {
  event e;
  e.kind = event_kind::position;
  e.value = position;
  queue_.push_back(std::move(e));
}

void input_state::add_mouse_motion(vec2 delta) {
  event e;
  e.kind = event_kind::motion;
  e.value = delta;
  queue_.push_back(std::move(e));
}

void input_state::set_key(std::string_view key_name, bool down) {
  if (key_name.empty()) throw std::invalid_argument("set_key: the key name is empty");
  event e;
  e.kind = event_kind::key;
  // Stored in lower case, so that same_channel's exact comparison treats "A" and "a" as one key.
  e.key = lower_case(key_name);
  e.down = down;
  queue_.push_back(std::move(e));
}

void input_state::set_screen_size(int width, int height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("set_screen_size: " + std::to_string(width) + " x " +
                                std::to_string(height) + " is not a positive size");
  screen_w_ = width;
  screen_h_ = height;
}

void input_state::check_button(int button, const char* what) {
  if (button < 0 || button >= mouse_button_count)
    throw std::out_of_range(std::string(what) + ": mouse button " + std::to_string(button) +
                            " does not exist (0 left, 1 right, 2 middle)");
}

// The last word on the finger wins. A touch that has ended stays tracked until the next frame but
// already counts as up.
bool input_state::finger_down_or_queued(int id) const {
  bool down = false;
  for (const auto& t : tracked_)
    if (t.state.finger_id == id) down = !is_finish(t.state.phase);
  auto walk = [&](const std::vector<event>& events) {
    for (const auto& e : events)
      if (e.kind == event_kind::touch && e.id == id) down = !is_finish(e.phase);
  };
  // Same order as begin_frame applies them: waiting events are older than queued ones.
  walk(deferred_);
  walk(queue_);
  return down;
}

// ---------------------------------------------------------------- frame

void input_state::begin_frame() {
  retire_and_reset();
  // Taken before any event moves the pointer, as the base for the motion worked out below.
  const vec2 pointer_at_start = mouse_position_;
  vec2 explicit_motion{0, 0};
  bool motion_given = false;

  // The frame's batch: what waited, then what was queued (kept storage, so no allocation).
  std::vector<event>& batch = batch_;
  batch.clear();
  // Leaves deferred_ empty, so the loop can refill it while walking the batch.
  batch.swap(deferred_);
  batch.insert(batch.end(), std::make_move_iterator(queue_.begin()),
               std::make_move_iterator(queue_.end()));
  queue_.clear();

  // Once one event of a channel waits, the later ones of that channel wait behind it.
  auto same_channel = [](const event& a, const event& b) {
    return a.kind == b.kind && a.id == b.id && a.key == b.key;
  };
  for (auto& e : batch) {
    // Motions add up and never wait: (3, 0) and (2, 1) give (5, 1).
    if (e.kind == event_kind::motion) {
      explicit_motion += e.value;
      motion_given = true;
      continue;
    }
    // Keeps order when a began has to wait for the left button. Otherwise the finger's ended would
    // find nothing tracked and be dropped, and the finger would then begin and stay down.
    const bool blocked = std::any_of(deferred_.begin(), deferred_.end(),
                                     [&](const event& d) { return same_channel(d, e); });
    // With key "a" queued down, up, down, this frame takes the first and the next two frames take
    // one each.
    if (blocked || !apply(e)) deferred_.push_back(std::move(e));
  }
  // Runs after the batch, when the pointer has its final position for the frame.
  follow_pointer_with_mouse_touch();
  // Reported motion wins over the pointer's path; without it, going from (10, 10) to (14, 12)
  // reads as (4, 2).
  mouse_motion_ = motion_given ? explicit_motion : mouse_position_ - pointer_at_start;

  touches_.clear();
  for (const auto& t : tracked_) touches_.push_back(t.state);
}

void input_state::retire_and_reset() {
  // Finished touches have been visible for one frame by now. Removing them lets the same finger
  // begin again.
  std::erase_if(tracked_, [](const tracked_touch& t) { return is_finish(t.state.phase); });
  for (auto& t : tracked_) {
    t.state.phase = touch_phase::stationary;
    t.state.delta = {0, 0};
    t.settled = true;
    // Deltas are measured from here, so several moves in one frame add up.
    t.frame_start = t.state.position;
  }
  buttons_down_.fill(false);
  buttons_up_.fill(false);
  button_changed_.fill(false);
  keys_down_.clear();
  keys_up_.clear();
  keys_changed_.clear();
  mouse_motion_ = {0, 0};
}

bool input_state::apply(const event& e) {
  switch (e.kind) {
    case event_kind::touch:
      return apply_touch(e.id, e.phase, e.value, false);
    case event_kind::button:
      return apply_button(e.id, e.down);
    case event_kind::position:
      mouse_position_ = e.value;
      return true;
    case event_kind::key:
      return apply_key(e.key, e.down);
    case event_kind::motion:
      // begin_frame has already summed these.
      return true;
  }
  return true;
}

input_state::tracked_touch* input_state::find_tracked(int id) {
  for (auto& t : tracked_)
    if (t.state.finger_id == id) return &t;
  return nullptr;
}

// Returns false to have the event tried again next frame, and true once it is dealt with, even if
// it changed nothing. An unsettled touch began or finished this frame and takes no more events
// until the next.
bool input_state::apply_touch(int id, touch_phase phase, vec2 position, bool synthetic) {
  tracked_touch* t = find_tracked(id);
  if (t && !t->settled) return false;
  // The first finger to begin while none is primary drives the mouse until it lifts. Synthetic
  // touches are left out, since the mouse made them.
  const bool primary = !synthetic && touch_as_mouse_ &&
                       (phase == touch_phase::began ? !primary_finger_ : primary_finger_ == id);
  const bool moves_button = primary && (phase == touch_phase::began || is_finish(phase));
  // Tested before anything changes, so that a refused event can be retried whole.
  if (moves_button && button_changed_[0]) return false;

  if (phase == touch_phase::began) {
    if (t) return true;  // already down as the mouse's finger; nothing to begin
    tracked_.push_back(
        {touch{id, touch_phase::began, position, {0, 0}}, synthetic, false, position});
    if (primary) primary_finger_ = id;
  } else {
    if (!t) return true;  // refused at injection; a finger may only move once it is down
    t->state.position = position;
    // From (0, 0), moves to (2, 0) and (5, 0) in one frame give (5, 0), not the last step of (3,
    // 0).
    t->state.delta = position - t->frame_start;
    if (is_finish(phase)) {
      t->state.phase = phase;
      // Makes a new began of this finger wait until the end has been shown for a frame.
      t->settled = false;
    } else {
      t->state.phase = t->state.delta == vec2{0, 0} ? touch_phase::stationary : touch_phase::moved;
    }
  }
  if (primary) {
    mouse_position_ = position;
    if (moves_button) {
      const bool press = phase == touch_phase::began;
      buttons_[0] = press;
      (press ? buttons_down_ : buttons_up_)[0] = true;
      button_changed_[0] = true;
      // The role goes to the next finger that begins, not to one already down.
      if (!press) primary_finger_.reset();
    }
  }
  return true;
}

bool input_state::apply_button(int button, bool down) {
  if (button_changed_[button]) return false;
  // A repeat leaves button_changed_ unset, so a real change can still land in this frame.
  if (buttons_[button] == down) return true;  // a repeated report changes nothing
  const bool synthesize = button == 0 && mouse_as_touch_;
  tracked_touch* finger = find_tracked(mouse_finger);
  if (synthesize && finger && !finger->synthetic) {
    // A real finger 0 is down: the mouse still clicks but makes no touch of its own.
  } else if (synthesize) {
    // The touch goes first because it may refuse; the button is then untouched and both are
    // retried together.
    if (!apply_touch(mouse_finger, down ? touch_phase::began : touch_phase::ended, mouse_position_,
                     true))
      return false;
  }
  buttons_[button] = down;
  (down ? buttons_down_ : buttons_up_)[button] = true;
  button_changed_[button] = true;
  return true;
}

// Drags the mouse's own touch along with the pointer. A real finger 0 is left alone, and so is a
// touch that began or ended this frame, which keeps that phase.
void input_state::follow_pointer_with_mouse_touch() {
  tracked_touch* t = find_tracked(mouse_finger);
  if (!t || !t->synthetic || !t->settled) return;
  t->state.position = mouse_position_;
  t->state.delta = mouse_position_ - t->frame_start;
  t->state.phase = t->state.delta == vec2{0, 0} ? touch_phase::stationary : touch_phase::moved;
}

bool input_state::apply_key(const std::string& name, bool down) {
  if (contains_key(keys_changed_, name)) return false;
  // Key repeat while held lands here, so it gives no second key_down.
  if (contains_key(keys_held_, name) == down) return true;
  if (down) {
    keys_held_.push_back(name);
    keys_down_.push_back(name);
  } else {
    remove_key(keys_held_, name);
    keys_up_.push_back(name);
  }
  keys_changed_.push_back(name);
  return true;
}

// ---------------------------------------------------------------- queries

const touch& input_state::get_touch(int i) const {
  if (i < 0 || i >= touch_count())
    throw std::out_of_range("get_touch: index " + std::to_string(i) + " is outside the " +
                            std::to_string(touch_count()) + " current touch(es)");
  return touches_[static_cast<std::size_t>(i)];
}

bool input_state::mouse_button(int button) const {
  check_button(button, "mouse_button");
  return buttons_[button];
}

bool input_state::touch_from_mouse(int finger_id) const {
  for (const auto& t : tracked_)
    if (t.state.finger_id == finger_id) return t.synthetic;
  return false;
}

bool input_state::mouse_button_down(int button) const {
  check_button(button, "mouse_button_down");
  return buttons_down_[button];
}

bool input_state::mouse_button_up(int button) const {
  check_button(button, "mouse_button_up");
  return buttons_up_[button];
}

// Mouse axes are this frame's motion times the sensitivity. Key axes jump between -1, 0 and 1
// without smoothing; "d" with "left" held gives 0.
float input_state::axis(std::string_view name) const {
  if (name == "Mouse X") return mouse_motion_.x * sensitivity_;
  if (name == "Mouse Y") return mouse_motion_.y * sensitivity_;
  if (name == "Horizontal") return key_value(*this, "d", "right") - key_value(*this, "a", "left");
  if (name == "Vertical") return key_value(*this, "w", "up") - key_value(*this, "s", "down");
  // Each unknown name is logged once, since an axis is likely to be read every frame.
  if (std::find(unknown_axes_noted_.begin(), unknown_axes_noted_.end(), name) ==
      unknown_axes_noted_.end()) {
    unknown_axes_noted_.emplace_back(name);
    log::debug("input: unknown axis '" + std::string(name) +
               "' reads 0 (known: Mouse X, Mouse Y, Horizontal, Vertical)");
  }
  return 0;
}

bool input_state::key(std::string_view key_name) const {
  return contains_key(keys_held_, key_name);
}
bool input_state::key_down(std::string_view key_name) const {
  return contains_key(keys_down_, key_name);
}
bool input_state::key_up(std::string_view key_name) const {
  return contains_key(keys_up_, key_name);
}

}  // namespace engine
