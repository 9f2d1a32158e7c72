/*
 * Records a run of a scene as input and state hashes, stores it as JSON lines, and plays it back
 * to find the first frame that differs. The recorder hooks into the scene_runner and collects
 * input changes, outside reloads and checkpoints until finish(). recording::write and read turn
 * that into text and back. replay() restores the keys, feeds the same input at the same frames
 * with the same time step, and compares hashes at each checkpoint and at the end.
 */
#include "platform/app/replay.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/app/scene_runner.hpp"
#include "platform/data/load_error.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"

namespace engine {

namespace {

// The order must match the values of touch_phase, since the index is cast to the phase on reading
// and the phase to the index on writing.
constexpr std::array<std::string_view, 5> phase_names{"began", "moved", "stationary", "ended", "canceled"};

std::string hex(std::uint64_t v) {
  // Sixteen digits and the closing zero. Padding keeps the length fixed, as from_hex demands: 255
  // becomes "00000000000000ff".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

std::uint64_t from_hex(const std::string& s) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  // from_chars stops quietly at the first character that is not a digit, so the end pointer is
  // checked too; the length check refuses shortened hashes.
  if (s.size() != 16 || ec != std::errc() || end != s.data() + s.size())
    throw std::invalid_argument("'" + s + "' is not a 16-digit hex hash");
  return v;
}

nlohmann::json keys_json(const key_entries& keys) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : keys) j[k] = v;
  return j;
}

key_entries keys_from(const nlohmann::json& j) {
  key_entries out;
  for (const auto& [k, v] : j.items()) out.emplace_back(k, v.get<std::int32_t>());
  return out;
}

touch_phase phase_from(const std::string& name) {
  for (std::size_t i = 0; i < phase_names.size(); ++i)
    if (phase_names[i] == name) return static_cast<touch_phase>(i);
  throw std::invalid_argument("unknown touch phase '" + name + "'");
}

// Clears the store first, so that keys left by an earlier run cannot change how the replay goes.
void set_keys(key_store& store, const key_entries& keys) {
  store.delete_all();
  for (const auto& [k, v] : keys) store.set_int(k, v);
}

nlohmann::json xy(vec2 v) { return nlohmann::json::array({v.x, v.y}); }
vec2 xy_from(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

// Writes only what changed; mouse_from reads a missing field as no change, so the two must use the
// same names.
nlohmann::json mouse_json(const recorded_mouse& m) {
  nlohmann::json j = nlohmann::json::object();
  if (m.position) j["at"] = xy(*m.position);
  if (m.motion) j["motion"] = xy(*m.motion);
  if (!m.buttons_down.empty()) j["down"] = m.buttons_down;
  if (!m.buttons_up.empty()) j["up"] = m.buttons_up;
  if (m.as_touch) j["as_touch"] = *m.as_touch;
  return j;
}

recorded_mouse mouse_from(const nlohmann::json& j) {
  recorded_mouse m;
  if (j.contains("at")) m.position = xy_from(j.at("at"));
  if (j.contains("motion")) m.motion = xy_from(j.at("motion"));
  m.buttons_down = j.value("down", std::vector<int>{});
  m.buttons_up = j.value("up", std::vector<int>{});
  // Buttons are checked here because inject_mouse passes them to the input as they are; a bad one
  // thus fails with its line number when the file is read.
  for (const auto* list : {&m.buttons_down, &m.buttons_up})
    for (const int b : *list)
      if (b < 0 || b >= input_state::mouse_button_count)
        throw std::invalid_argument("mouse button " + std::to_string(b) + " is not 0, 1 or 2");
  if (j.contains("as_touch")) m.as_touch = j.at("as_touch").get<bool>();
  return m;
}

// A frame's mouse into the input, in the order the window gives it: mode, pointer, buttons.
void inject_mouse(input_state& in, const recorded_mouse& m) {
  if (m.as_touch) in.set_mouse_as_touch(*m.as_touch);
  if (m.position) in.set_mouse_position(*m.position);
  if (m.motion) in.add_mouse_motion(*m.motion);
  // Presses go in before releases, so a click that began and ended within one frame is given as a
  // press followed by its release.
  for (const int b : m.buttons_down) in.set_mouse_button(b, true);
  for (const int b : m.buttons_up) in.set_mouse_button(b, false);
}

// Tells the kinds of line apart by the key they carry: "reload", "hash" or "end", and otherwise
// input. A missing or mistyped field throws, and recording::read adds the line number.
void read_line(recording& r, const nlohmann::json& j) {
  const std::uint64_t frame = j.at("frame").get<std::uint64_t>();
  if (j.contains("reload")) {
    r.reloads.push_back({frame, keys_from(j.at("reload").at("keys"))});
  } else if (j.contains("hash")) {
    checkpoint c{frame, from_hex(j.at("hash").get<std::string>()), {}};
    for (const auto& [path, h] : j.at("objects").items()) c.objects.push_back({path, from_hex(h.get<std::string>())});
    r.checkpoints.push_back(std::move(c));
  } else if (j.contains("end")) {
    // On the end line "frame" is the count of frames run, one more than the last frame's index.
    r.frame_count = frame;
    r.final_hash = from_hex(j.at("end").get<std::string>());
  } else {
    recorded_frame f{frame, {}, {}, {}, {}};
    // A touch is an array of finger, phase, x and y, such as [0, "began", 360, 960].
    for (const auto& t : j.value("touches", nlohmann::json::array()))
      f.touches.push_back({t.at(0).get<int>(), phase_from(t.at(1).get<std::string>()),
                           {t.at(2).get<float>(), t.at(3).get<float>()}});
    if (j.contains("mouse")) f.mouse = mouse_from(j.at("mouse"));
    f.keys_down = j.value("keys_down", std::vector<std::string>{});
    f.keys_up = j.value("keys_up", std::vector<std::string>{});
    r.frames.push_back(std::move(f));
  }
}

}  // namespace

void recording::write(std::ostream& out) const {
  out << nlohmann::json{{"recording", format_version}, {"seed", seed},   {"frame_dt", frame_dt},
                        {"args", args},                {"keys", keys_json(keys)}, {"reloads_before", reloads_before}}
             .dump()
      << "\n";
  // In frame order; at one frame a reload comes before the input and the checkpoint after it.
  std::size_t f = 0, r = 0, c = 0;
  while (f < frames.size() || r < reloads.size() || c < checkpoints.size()) {
    // Merges the three lists by the lowest frame left, with a finished list counting as the
    // largest number. Each list must be in frame order. Input at 3 and 7, a reload at 3 and a
    // checkpoint at 5 come out as reload 3, input 3, checkpoint 5, input 7.
    const std::uint64_t next = std::min({f < frames.size() ? frames[f].frame : UINT64_MAX,
                                         r < reloads.size() ? reloads[r].frame : UINT64_MAX,
                                         c < checkpoints.size() ? checkpoints[c].frame : UINT64_MAX});
    for (; r < reloads.size() && reloads[r].frame == next; ++r)
      out << nlohmann::json{{"frame", next}, {"reload", {{"keys", keys_json(reloads[r].keys)}}}}.dump() << "\n";
    for (; f < frames.size() && frames[f].frame == next; ++f) {
      nlohmann::json j{{"frame", next}};
      nlohmann::json touches = nlohmann::json::array();
      for (const recorded_touch& t : frames[f].touches)
        touches.push_back({t.finger, phase_names[static_cast<int>(t.phase)], t.position.x, t.position.y});
      if (!touches.empty()) j["touches"] = touches;
      if (!frames[f].mouse.empty()) j["mouse"] = mouse_json(frames[f].mouse);
      if (!frames[f].keys_down.empty()) j["keys_down"] = frames[f].keys_down;
      if (!frames[f].keys_up.empty()) j["keys_up"] = frames[f].keys_up;
      out << j.dump() << "\n";
    }
    for (; c < checkpoints.size() && checkpoints[c].frame == next; ++c) {
      nlohmann::json objects = nlohmann::json::object();
      for (const object_hash& o : checkpoints[c].objects) objects[o.path] = hex(o.hash);
      out << nlohmann::json{{"frame", next}, {"hash", hex(checkpoints[c].hash)}, {"objects", objects}}.dump() << "\n";
    }
  }
  // Written last, so read() can tell a complete recording from one that was cut short.
  out << nlohmann::json{{"frame", frame_count}, {"end", hex(final_hash)}}.dump() << "\n";
}

// Returns nothing on the first problem, with the source, line number and cause in *error; a
// half-read recording does not get out.
std::optional<recording> recording::read(std::istream& in, const std::string& source, std::string* error) {
  recording r;
  std::string line;
  int number = 0;
  bool ended = false;
  try {
    while (std::getline(in, line)) {
      // Counted before blank lines are skipped, so the number in an error is the line's place in
      // the file.
      ++number;
      if (line.empty()) continue;
      const nlohmann::json j = nlohmann::json::parse(line);
      if (number == 1) {
        if (!j.contains("recording")) throw std::invalid_argument("the first line is not a recording's header");
        if (j.at("recording").get<int>() != format_version)
          throw std::invalid_argument("recording format " + j.at("recording").dump() + " is not " +
                                      std::to_string(format_version));
        r.seed = j.at("seed").get<std::uint64_t>();
        r.frame_dt = j.at("frame_dt").get<float>();
        // Written as a negated range so that a value that is not a number fails as well.
        if (!(r.frame_dt > 0 && r.frame_dt <= 1)) throw std::invalid_argument("frame_dt must be in (0, 1]");
        r.args = j.at("args").get<std::vector<std::string>>();
        r.keys = keys_from(j.at("keys"));
        r.reloads_before = j.value("reloads_before", 0);
        if (r.reloads_before < 0) throw std::invalid_argument("reloads_before must be 0 or more");
        continue;
      }
      if (ended) throw std::invalid_argument("a line after the end line");
      read_line(r, j);
      ended = j.contains("end");
    }
  } catch (const std::exception& e) {
    if (error) *error = source + ":" + std::to_string(number) + ": " + e.what();
    return std::nullopt;
  }
  // Reaching the end of the input is not enough: without an end line there is no frame count or
  // final hash to replay against.
  if (number == 0 || !ended) {
    if (error) *error = source + ": " + (number == 0 ? "empty" : "no end line (the recording was cut short)");
    return std::nullopt;
  }
  return r;
}

// Takes the starting state at once, so build it before the first frame to be recorded. The hooks
// hold this, so the recorder must stay in place until finish() or its destructor. An interval
// below 1 becomes 1, as after_frame divides by it.
recorder::recorder(scene_runner& runner, std::uint64_t seed, std::vector<std::string> args, int checkpoint_interval)
    : runner_(runner), interval_(checkpoint_interval < 1 ? 1 : checkpoint_interval) {
  rec_.seed = seed;
  rec_.frame_dt = runner.frame_dt();
  rec_.args = std::move(args);
  if (key_store* keys = runner.services().keys) rec_.keys = keys->entries();
  rec_.reloads_before = runner.reload_count();
  runner_.set_frame_hooks([this] { before_frame(); }, [this](scene& s) { after_frame(s); });
  runner_.set_reload_hook([this] { reload_begins(); });
}

recorder::~recorder() {
  // After finish() the hooks are already released and may belong to another recorder by now, so
  // they are left alone.
  if (finished_) return;
  runner_.set_frame_hooks({}, {});
  runner_.set_reload_hook({});
}

void recorder::before_frame() { reload_asked_by_scene_ = false; }

// A reload made between frames (a level picked from outside) is made by the replay too, with
// the keys as they are when it begins; one the scene asks for happens again by itself.
void recorder::reload_begins() {
  // after_frame sets this flag when the scene asks for a reload, and before_frame clears it, so it
  // covers just the reload inside that step.
  if (reload_asked_by_scene_) return;
  key_store* keys = runner_.services().keys;
  // Between steps, frames() is the index of the next frame, so the replay reloads just before
  // running that one.
  rec_.reloads.push_back({runner_.frames(), keys ? keys->entries() : key_entries{}});
}

void recorder::after_frame(scene& s) {
  if (also_after_) also_after_(s);
  // The runner has already counted the frame that just ran, so its index is one less.
  const std::uint64_t frame = runner_.frames() - 1;
  const input_state& in = input_state::of(s);
  recorded_frame f{frame, {}, in.keys_pressed(), in.keys_released(), mouse_changes(in)};
  for (const touch& t : in.touches())
    if (t.phase != touch_phase::stationary && !in.touch_from_mouse(t.finger_id))
      f.touches.push_back({t.finger_id, t.phase, t.position});
  if (!f.touches.empty() || !f.mouse.empty() || !f.keys_down.empty() || !f.keys_up.empty())
    rec_.frames.push_back(std::move(f));
  // A reload the scene asks for happens after this hook, inside the same step.
  reload_asked_by_scene_ = s.reload_requested();
  const bool in_window = window_ && frame >= window_->first && frame <= window_->second;
  // With an interval of 60, checkpoints fall on frames 59, 119 and so on; inside the window, whose
  // two ends both count, each frame gets one.
  if (in_window || (frame + 1) % static_cast<std::uint64_t>(interval_) == 0) {
    checkpoint c{frame, 0, object_hashes(s)};
    // Hashed from the stored object list, so the total and the per-object hashes describe the same
    // moment; replay() works out its side the same way.
    c.hash = state_hash(c.objects);
    rec_.checkpoints.push_back(std::move(c));
  }
}

// A finger that holds the mouse (touch as mouse) moves it too; that comes back on replay from
// the finger itself, so only the mouse's own changes are kept.
recorded_mouse recorder::mouse_changes(const input_state& in) {
  recorded_mouse m;
  if (in.mouse_as_touch() != last_as_touch_) m.as_touch = in.mouse_as_touch();
  last_as_touch_ = in.mouse_as_touch();
  bool finger_moves_it = false;
  if (in.touch_as_mouse())
    for (const touch& t : in.touches())
      if (!in.touch_from_mouse(t.finger_id)) finger_moves_it = true;
  const vec2 at = in.mouse_position();
  if (!finger_moves_it) {
    if (at != last_pointer_) m.position = at;
    // Motion is stored only where it differs from the pointer's step. Going from (10, 10) to (15,
    // 10) with motion (5, 0) stores just the position; a pointer that stays put with motion (5, 0)
    // stores the motion.
    if (in.mouse_motion() != at - last_pointer_) m.motion = in.mouse_motion();
    for (int b = 0; b < input_state::mouse_button_count; ++b) {
      if (in.mouse_button_down(b)) m.buttons_down.push_back(b);
      if (in.mouse_button_up(b)) m.buttons_up.push_back(b);
    }
  }
  // Updated even when a finger moved the pointer, so the next step is measured from where the
  // pointer really was.
  last_pointer_ = at;
  return m;
}

recording recorder::finish() {
  // The first call closes the recording and releases the hooks; later calls return the same
  // result, whatever the runner has done since.
  if (!finished_) {
    finished_ = true;
    runner_.set_frame_hooks({}, {});
    runner_.set_reload_hook({});
    rec_.frame_count = runner_.frames();
    rec_.final_hash = runner_.loaded() ? state_hash(runner_.current()) : 0;
  }
  return rec_;
}

std::string replay_report::describe() const {
  if (matched) return "the replay matched the recording over " + std::to_string(frames) + " frames (final hash " +
                      hex(final_hash) + ")";
  std::string s = "the replay differs from the recording";
  if (first_difference) s += " first at frame " + std::to_string(*first_difference);
  if (!differing.empty()) {
    s += "; objects that differ:";
    // At most 20 names are listed: with 25 differing objects, the text ends in "and 5 more".
    for (std::size_t i = 0; i < differing.size() && i < 20; ++i) s += " " + differing[i];
    if (differing.size() > 20) s += " and " + std::to_string(differing.size() - 20) + " more";
  }
  return s;
}

// Runs the recording on the given runner and stops at the first checkpoint that differs. A scene
// that cannot be loaded or rebuilt throws std::runtime_error, since that is no result of the
// comparison.
replay_report replay(const recording& rec, scene_runner& runner) {
  replay_report report;
  // The keys are restored before the scene loads, so that whatever reads them during loading finds
  // the recorded values.
  if (key_store* keys = runner.services().keys) set_keys(*keys, rec.keys);
  if (!runner.loaded())
    if (auto errors = runner.load(); !errors.empty())
      throw std::runtime_error("the scene could not be loaded: " + describe_load_errors(errors));
  // Brings the reload count up to where the recording began; a runner already at or past it is
  // left as it is.
  while (runner.reload_count() < rec.reloads_before)
    if (auto errors = runner.reload(); !errors.empty())
      throw std::runtime_error("the scene could not be rebuilt: " + describe_load_errors(errors));
  // These positions only move forward, so each list must be in frame order; an entry for a frame
  // already passed would block those after it.
  std::size_t f = 0, r = 0, c = 0;
  for (std::uint64_t frame = 0; frame < rec.frame_count; ++frame) {
    for (; r < rec.reloads.size() && rec.reloads[r].frame == frame; ++r) {
      if (key_store* keys = runner.services().keys) set_keys(*keys, rec.reloads[r].keys);
      if (auto errors = runner.reload(); !errors.empty())
        throw std::runtime_error("the scene could not be rebuilt: " + describe_load_errors(errors));
    }
    // Fetched anew for each frame and after the reloads, because the input belongs to the current
    // scene and a reload may have replaced it.
    input_state& in = input_state::of(runner.current());
    for (; f < rec.frames.size() && rec.frames[f].frame == frame; ++f) {
      inject_mouse(in, rec.frames[f].mouse);
      for (const recorded_touch& t : rec.frames[f].touches) in.inject_touch(t.finger, t.phase, t.position);
      for (const std::string& k : rec.frames[f].keys_down) in.set_key(k, true);
      for (const std::string& k : rec.frames[f].keys_up) in.set_key(k, false);
    }
    // Uses the recorded time step, not the runner's own, since another step would lead to another
    // state.
    runner.step(rec.frame_dt);
    report.frames = frame + 1;
    for (; c < rec.checkpoints.size() && rec.checkpoints[c].frame == frame; ++c) {
      const std::vector<object_hash> now = object_hashes(runner.current());
      if (state_hash(now) != rec.checkpoints[c].hash) {
        report.matched = false;
        report.first_difference = frame;
        // The recorded objects are compared with the list just hashed, so the report names what
        // differs at this very frame.
        report.differing = differing_objects(rec.checkpoints[c].objects, now);
        report.final_hash = state_hash(now);
        return report;
      }
    }
  }
  report.final_hash = state_hash(runner.current());
  if (report.final_hash != rec.final_hash) {
    report.matched = false;
    // The difference arose after the last checkpoint that matched, so the frame count, one past
    // the last index, stands for the end of the run.
    report.first_difference = rec.frame_count;
  }
  return report;
}

}  // namespace engine
