#pragma once
// Touches, mouse, keys and screen size for one frame of play.
//
// The platform layer (window, test, replay) injects raw events at any time; begin_frame(),
// called once per frame before scene::run_frame, turns the queued events into the state that
// game code reads during that frame. "Down" and "up" queries are true for exactly the frame in
// which the press or release was applied.
//
// Screen coordinates: pixels, origin at the bottom-left corner, y pointing up.
// Default screen: 720 x 1280 (portrait phone).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"

namespace engine {

class scene;

enum class touch_phase { began, moved, stationary, ended, canceled };

// A mouse cursor picture for the desktop window: RGBA8 pixels, top row first, and the
// hotspot in pixels from the top-left corner. Each new picture gets a higher revision.
struct cursor_image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  int hot_x = 0;
  int hot_y = 0;
  std::uint64_t revision = 0;
};

struct touch {
  int finger_id = 0;
  touch_phase phase = touch_phase::began;
  vec2 position{0, 0};
  // Movement since the previous frame, in pixels; zero on the frame the touch began.
  vec2 delta{0, 0};
};

class input_state {
 public:
  static constexpr int mouse_button_count = 3;  // 0 left, 1 right, 2 middle
  // "Mouse X"/"Mouse Y" read the frame's pointer motion in pixels times this factor.
  static constexpr float default_mouse_sensitivity = 0.1f;

  input_state() = default;

  // The app's input when the scene has one, else an instance owned by the scene, so small
  // fixtures can inject events without wiring.
  static input_state& of(scene& s);

  // --- event injection (applied at the next begin_frame) ---
  void inject_touch(int finger_id, touch_phase phase, vec2 position);
  void set_mouse_button(int button, bool down);
  void set_mouse_position(vec2 position);
  void add_mouse_motion(vec2 delta);
  // Key names are lower case: "space", "a", "escape", "left shift", "f3", "return", "up" ...
  void set_key(std::string_view key_name, bool down);

  // Applies everything queued since the last call; ended and canceled touches stay readable
  // for the frame in which they ended and are gone the frame after.
  void begin_frame();

  // --- queries ---
  [[nodiscard]] int touch_count() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range naming the index when i is not in [0, touch_count()).
  [[nodiscard]] const touch& get_touch(int i) const;
  [[nodiscard]] const std::vector<touch>& touches() const { return touches_; }

  [[nodiscard]] bool mouse_button(int button) const;
  [[nodiscard]] bool mouse_button_down(int button) const;
  [[nodiscard]] bool mouse_button_up(int button) const;
  [[nodiscard]] vec2 mouse_position() const { return mouse_position_; }
  // The pointer's motion this frame in pixels (before the sensitivity).
  [[nodiscard]] vec2 mouse_motion() const { return mouse_motion_; }
  // Whether the touch with this finger id is the left mouse button's (mouse as touch).
  [[nodiscard]] bool touch_from_mouse(int finger_id) const;
  // "Mouse X", "Mouse Y" (pointer motion this frame times the sensitivity); other names
  // return 0 and note the unknown name once in the debug log.
  [[nodiscard]] float axis(std::string_view name) const;
  void set_mouse_sensitivity(float s) { sensitivity_ = s; }
  [[nodiscard]] float mouse_sensitivity() const { return sensitivity_; }

  [[nodiscard]] bool key(std::string_view key_name) const;
  [[nodiscard]] bool key_down(std::string_view key_name) const;
  [[nodiscard]] bool key_up(std::string_view key_name) const;
  // True when any key went down this frame.
  [[nodiscard]] bool any_key_down() const { return !keys_down_.empty(); }
  // The keys that went down and up this frame (a recording keeps them).
  [[nodiscard]] const std::vector<std::string>& keys_pressed() const { return keys_down_; }
  [[nodiscard]] const std::vector<std::string>& keys_released() const { return keys_up_; }

  void set_cursor_locked(bool locked) { cursor_locked_ = locked; }
  [[nodiscard]] bool cursor_locked() const { return cursor_locked_; }
  // The window shows this picture as its cursor from its next frame on; empty: the system's.
  void set_cursor_image(cursor_image c) {
    c.revision = cursor_.revision + 1;
    cursor_ = std::move(c);
  }
  [[nodiscard]] const cursor_image& cursor() const { return cursor_; }

  // Throws std::invalid_argument when either side is not positive.
  void set_screen_size(int width, int height);
  [[nodiscard]] int screen_width() const { return screen_w_; }
  [[nodiscard]] int screen_height() const { return screen_h_; }
  [[nodiscard]] vec2 screen_size() const {
    return {static_cast<float>(screen_w_), static_cast<float>(screen_h_)};
  }

  // Desktop stand-in for touch: left press/drag/release become touch 0 began/moved/ended.
  // Off by default here; the window build turns it on.
  void set_mouse_as_touch(bool on) { mouse_as_touch_ = on; }
  [[nodiscard]] bool mouse_as_touch() const { return mouse_as_touch_; }
  // Phone behaviour: the first finger down also holds mouse button 0 and moves the pointer
  // (position and "Mouse X"/"Mouse Y"), so code written for the mouse works on touch. On by
  // default; touches made from the mouse never feed back into it.
  void set_touch_as_mouse(bool on) { touch_as_mouse_ = on; }
  [[nodiscard]] bool touch_as_mouse() const { return touch_as_mouse_; }

 private:
  enum class event_kind : std::uint8_t { touch, button, position, motion, key };
  struct event {
    event_kind kind = event_kind::touch;
    int id = 0;  // finger or button
    touch_phase phase = touch_phase::began;
    bool down = false;
    vec2 value{0, 0};
    std::string key;
  };
  struct tracked_touch {
    touch state;
    bool synthetic = false;  // made from the left mouse button
    bool settled = true;     // no phase change applied yet this frame
    vec2 frame_start{0, 0};
  };

  void retire_and_reset();
  // Applies one event; false when it must wait for the next frame (a second phase change of
  // the same finger, button or key within one frame waits, so no press or tap is lost).
  bool apply(const event& e);
  bool apply_touch(int id, touch_phase phase, vec2 position, bool synthetic);
  bool apply_button(int button, bool down);
  bool apply_key(const std::string& name, bool down);
  void follow_pointer_with_mouse_touch();
  [[nodiscard]] tracked_touch* find_tracked(int id);
  [[nodiscard]] bool finger_down_or_queued(int id) const;
  static void check_button(int button, const char* what);

  std::vector<event> queue_;
  std::vector<event> deferred_;
  std::vector<event> batch_;  // begin_frame's scratch
  std::vector<tracked_touch> tracked_;
  std::vector<touch> touches_;
  std::array<bool, mouse_button_count> buttons_{};
  std::array<bool, mouse_button_count> buttons_down_{};
  std::array<bool, mouse_button_count> buttons_up_{};
  std::array<bool, mouse_button_count> button_changed_{};
  vec2 mouse_position_{0, 0};
  vec2 mouse_motion_{0, 0};
  float sensitivity_ = default_mouse_sensitivity;
  std::vector<std::string> keys_held_;
  std::vector<std::string> keys_down_;
  std::vector<std::string> keys_up_;
  std::vector<std::string> keys_changed_;
  bool cursor_locked_ = false;
  cursor_image cursor_;
  int screen_w_ = 720;
  int screen_h_ = 1280;
  bool mouse_as_touch_ = false;
  bool touch_as_mouse_ = true;
  std::optional<int> primary_finger_;
  mutable std::vector<std::string> unknown_axes_noted_;
};

}  // namespace engine
