#pragma once
// Input recording and replay. A recording holds the run's seed, frame delta and options, the
// keys it started with, every frame's touches and keys, the reloads made from outside the
// scene (a level picked between frames, with the keys then), and a hash of the simulation state
// every `checkpoint_interval` frames with each object's own hash. A replay starts a runner from
// the same keys and seed, feeds the same input at the same frames and checks each hash: the
// first frame whose hash differs is reported with the objects that differ.
//
// The file is JSON lines: a header line, then one line per frame with input (fingers, the mouse,
// keys), per reload and per checkpoint, and an end line with the last frame and the final hash.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/state_hash.hpp"
#include "platform/input/input_state.hpp"

namespace engine {

class scene_runner;

struct recorded_touch {
  int finger = 0;
  touch_phase phase = touch_phase::began;
  vec2 position{0, 0};
};

// The mouse's part of a frame: what changed, as the window or the script gave it.
struct recorded_mouse {
  std::optional<vec2> position;  // where the pointer moved to
  std::optional<vec2> motion;    // its motion, when it was not the move between positions
  std::vector<int> buttons_down;
  std::vector<int> buttons_up;
  std::optional<bool> as_touch;  // the left button began or stopped standing for the first touch
  [[nodiscard]] bool empty() const {
    return !position && !motion && buttons_down.empty() && buttons_up.empty() && !as_touch;
  }
};

struct recorded_frame {
  std::uint64_t frame = 0;
  std::vector<recorded_touch> touches;  // fingers; the mouse's own touch is in `mouse`
  std::vector<std::string> keys_down;
  std::vector<std::string> keys_up;
  recorded_mouse mouse{};
};

using key_entries = std::vector<std::pair<std::string, std::int32_t>>;

struct recorded_reload {
  std::uint64_t frame = 0;  // made before this frame ran
  key_entries keys;
};

struct checkpoint {
  std::uint64_t frame = 0;  // the state after this frame
  std::uint64_t hash = 0;
  std::vector<object_hash> objects;
};

struct recording {
  static constexpr int format_version = 1;
  std::uint64_t seed = 1;
  float frame_dt = 1.0f / 60.0f;
  std::vector<std::string> args;  // the run's options, without the recording's own
  key_entries keys;               // the key store when the recording began
  int reloads_before = 0;         // reloads made before the first frame (they set the scene's seed)
  std::vector<recorded_frame> frames;
  std::vector<recorded_reload> reloads;
  std::vector<checkpoint> checkpoints;
  std::uint64_t frame_count = 0;
  std::uint64_t final_hash = 0;

  void write(std::ostream& out) const;
  // Null with *error naming the source, the line and what is wrong there.
  static std::optional<recording> read(std::istream& in, const std::string& source, std::string* error);
};

// Records what the runner's frames take in, through its frame hooks (which it sets and clears).
class recorder {
 public:
  recorder(scene_runner& runner, std::uint64_t seed, std::vector<std::string> args, int checkpoint_interval = 60);
  ~recorder();
  recorder(const recorder&) = delete;
  recorder& operator=(const recorder&) = delete;

  // Stops recording, takes the final hash and returns what was recorded.
  recording finish();
  // Run after each recorded frame (the recorder holds the runner's frame hooks, so what else
  // the app does after a frame comes through here).
  void also_after_frame(std::function<void(scene&)> f) { also_after_ = std::move(f); }
  // A checkpoint after every frame from `first` to `last` too, so that a replay or a second
  // recording of the same run names the exact frame where two runs part within that stretch.
  void hash_every_frame(std::uint64_t first, std::uint64_t last) { window_ = {first, last}; }

 private:
  void before_frame();
  void after_frame(scene& s);
  void reload_begins();

  recorded_mouse mouse_changes(const input_state& in);

  scene_runner& runner_;
  recording rec_;
  int interval_;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> window_;
  vec2 last_pointer_{0, 0};
  bool last_as_touch_ = false;
  bool reload_asked_by_scene_ = false;
  bool finished_ = false;
  std::function<void(scene&)> also_after_;
};

struct replay_report {
  bool matched = true;
  std::uint64_t frames = 0;
  std::optional<std::uint64_t> first_difference;  // the frame whose hash differs
  std::vector<std::string> differing;             // paths of the objects that differ there
  std::uint64_t final_hash = 0;
  [[nodiscard]] std::string describe() const;
};

// Plays the recording on a runner whose key store and seed match it (the runner's scene is
// loaded here). Stops at the first differing checkpoint.
replay_report replay(const recording& rec, scene_runner& runner);

}  // namespace engine
