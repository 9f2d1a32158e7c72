/*
 * Drives a running scene by injecting touches for finger 0, or by clicking a covered control
 * directly, and reports how each level ended. run_autoplay calls autoplay, which loads the scene
 * if needed, may move to a start level, then alternates play_level and go_on on a single bot. Each
 * turn of play_level's loop calls act, which taps the menu or fights, then step, which advances
 * the runner and notices a replaced scene. Finger position, pending lift and tap wait carry over
 * between frames, so a press and its lift fall in different frames.
 */
#include "app/autoplay.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "core/GameManager.hpp"
#include "core/track/StopTrack.hpp"
#include "enemies/shooting/ShootingAI.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot {

namespace {

using engine::vec2;
using engine::vec3;

// The look pad fills the screen; drags start at its middle and are lifted before the edge.
constexpr vec2 pad_press_point{360, 640};
// Pixels from each screen edge that the dragging finger may not enter.
constexpr float pad_margin = 120;
// Fraction of the aiming error dragged per frame, and the most pixels per frame: the look
// applies a frame's drag at each physics step of the frame, so the bot closes in gradually.
constexpr float drag_gain = 0.45f;
constexpr float max_drag = 50;
// Enemies farther than this are not what the current stop is about.
constexpr float engagement_range = 45;
// Frames between two taps on a control, so a slow screen change is not tapped twice.
constexpr int frames_between_taps = 20;
// Seconds of unscaled time that go_on waits for the next scene.
constexpr double continue_timeout = 10;
constexpr float ray_length = 1000;

// Finger 0 on the screen, as the bot holds it.
class finger {
 public:
  [[nodiscard]] bool down() const { return down_; }
  [[nodiscard]] vec2 at() const { return at_; }
  void press(engine::input_state& in, vec2 p) {
    in.inject_touch(0, engine::touch_phase::began, p);
    down_ = true;
    at_ = p;
  }
  // Adds the delta to the remembered position, because the injected event carries an absolute
  // point.
  void move_by(engine::input_state& in, vec2 d) {
    at_ += d;
    in.inject_touch(0, engine::touch_phase::moved, at_);
  }
  // Does nothing while the finger is up, so callers may release on every frame without sending
  // stray ended events.
  void lift(engine::input_state& in) {
    if (down_) in.inject_touch(0, engine::touch_phase::ended, at_);
    down_ = false;
  }
  // A scene that owns its input loses the finger with the scene.
  void forget() { down_ = false; }

 private:
  bool down_ = false;
  vec2 at_{0, 0};
};

// A chosen target and the world point to turn toward, taken from the centre of the collider's
// bounds at the moment of choosing.
struct aim {
  engine::Ref<engine::collider> target;
  vec3 point{0};
};

// Returns the first interactable button with a click binding to the operation, or null when there
// is none.
engine::button* button_bound_to(engine::scene& s, std::string_view operation) {
  for (const auto& b : s.find_components<engine::button>())
    for (const auto& binding : b->on_click)
      if (binding.operation == operation && b->interactable()) return b.get();
  return nullptr;
}

// An empty handle counts as inactive, so callers need no null check of their own.
bool active(const engine::Ref<engine::game_object>& o) { return o && o->active_in_hierarchy(); }

// One bot plays all the levels of a run. It keeps references to the options and the runner, so
// both must outlive it.
class bot {
 public:
  bot(const autoplay_options& options, engine::scene_runner& runner) : options_(options), runner_(runner) {}

  autoplay_result play_level();
  // Taps continue and waits for the next level's scene; false when no continue control came.
  bool go_on();

 private:
  // Asked of the runner each time, because a reload replaces the scene and a stored reference
  // would go stale.
  engine::scene& scene() { return runner_.current(); }
  engine::input_state& input() { return engine::input_state::of(scene()); }
  void step();
  void release() { finger_.lift(input()); }
  bool tap(std::string_view operation);
  void act();
  void fight(PlayerScript& player);
  void drag_toward(PlayerScript& player, vec3 point);
  [[nodiscard]] std::optional<aim> choose(PlayerScript& player);
  [[nodiscard]] bool sees(PlayerScript& player, const engine::collider& c, engine::collider** seen);
  [[nodiscard]] std::optional<aim> visible_piece(PlayerScript& player, const DestroyWall& wall);
  [[nodiscard]] std::optional<aim> explosive_among_enemies(PlayerScript& player);
  [[nodiscard]] std::optional<aim> enemy_part(PlayerScript& player, bool heads);
  [[nodiscard]] std::optional<aim> cover_of_hidden_enemy(PlayerScript& player);
  [[nodiscard]] std::vector<ShootingAI*> living_enemies(PlayerScript& player);
  [[nodiscard]] float off_aim(PlayerScript& player, vec3 point) const;

  const autoplay_options& options_;
  engine::scene_runner& runner_;
  finger finger_;
  int tap_wait_ = 0;
  // Set while a tap's press still waits for its lift on the next call of tap.
  bool tap_lift_due_ = false;
  // Used only for comparing addresses, to notice in step that the scene was replaced.
  const engine::scene* scene_seen_ = nullptr;
};

void bot::step() {
  runner_.step();
  if (&scene() != scene_seen_) {
    scene_seen_ = &scene();
    // Without an input service on the runner the input belongs to the scene, so the new scene
    // knows nothing of the old touch. With a shared service the finger stays as it was.
    if (runner_.services().input == nullptr) finger_.forget();
    tap_wait_ = 0;
  }
}

// A tap on the control bound to the operation: down this frame, up the next.
bool bot::tap(std::string_view operation) {
  // The second half of a tap comes before any other check, since the button may already have gone
  // after the press.
  if (tap_lift_due_) {
    finger_.lift(input());
    tap_lift_due_ = false;
    tap_wait_ = frames_between_taps;
    return true;
  }
  // Before the first frame the UI has not been laid out on the screen yet.
  if (tap_wait_ > 0 || scene().clock().frame() == 0) {
    // The wait counts calls of tap, not seconds: after it is set to 20, the next 20 calls return
    // false and the 21st may press again.
    tap_wait_ = std::max(0, tap_wait_ - 1);
    return false;
  }
  engine::button* b = button_bound_to(scene(), operation);
  if (!b) return false;
  // A finger still holding the look pad must come up first, or the press would not start a new
  // touch.
  finger_.lift(input());
  auto layout = b->object().get_component<engine::rect_layout>();
  const vec2 at = layout ? layout->screen_rect().center() : vec2(b->get_transform().position());
  engine::game_object* hit = engine::ui_system::of(scene()).raycast(scene(), at);
  // The press is only worth injecting if the topmost object at that point passes its clicks to
  // this very button.
  if (engine::ui_system::listener_for(hit) != &b->object()) {
    // Covered or not laid out: the control's own click, as the automation's UI click does.
    b->click();
    tap_wait_ = frames_between_taps;
    return true;
  }
  finger_.press(input(), at);
  tap_lift_due_ = true;
  return true;
}

void bot::act() {
  GameManager* gm = GameManager::ins.get();
  if (!gm) return;
  // A pending lift keeps the bot on this branch even when the press has already closed the menu;
  // otherwise the tap would never be finished.
  if (tap_lift_due_ || active(gm->MainMenu)) {
    tap("play");
    return;
  }
  PlayerScript* player = PlayerScript::instance.get();
  // The bot fights only when the game has started, the look pad is showing and the player is
  // alive. In other states the finger comes up.
  const bool halted = gm->IsGameStarted && active(gm->TouchPad) && player && !player->IsDie;
  if (!halted || !options_.fire) {
    release();
    return;
  }
  fight(*player);
}

void bot::fight(PlayerScript& player) {
  // Chosen afresh each frame, so the aim moves on as soon as a target dies, breaks or goes out of
  // sight.
  const std::optional<aim> a = choose(player);
  if (!a) {
    release();
    return;
  }
  // The first frame only presses. Dragging starts on the next one, when there is a touch to move.
  if (!finger_.down()) {
    finger_.press(input(), pad_press_point);
    return;
  }
  drag_toward(player, a->point);
}

// Drags so that the camera's forward closes on the point: yaw turns the body, pitch the camera.
void bot::drag_toward(PlayerScript& player, vec3 point) {
  const engine::transform& cam = *player.FpsCamera;
  const vec3 f = cam.forward();
  const vec3 d = engine::normalized(point - cam.position());
  const vec3 up{0, 1, 0};
  // Both directions are flattened onto the ground plane first, so a height difference does not
  // leak into the yaw.
  const float yaw = engine::signed_angle(engine::project_on_plane(f, up), engine::project_on_plane(d, up), up);
  // The vectors have unit length, so asin of y is the elevation; the clamp keeps a rounding error
  // such as 1.0000001 from giving NaN.
  const float pitch = std::asin(engine::clamp(d.y, -1, 1)) - std::asin(engine::clamp(f.y, -1, 1));
  const TouchPadLook& look = FirstPersonController::instance->TouchpadLook;
  // Dividing by the sensitivity turns degrees into pixels. A yaw error of 10 with a sensitivity of
  // 0.2 gives 50 pixels, which the gain cuts to 22.5.
  vec2 drag{yaw / look.XSensitivity, glm::degrees(pitch) / look.YSensitivity};
  drag *= drag_gain;
  const float len = glm::length(drag);
  // Scales both axes alike, so the direction of the drag is kept: a length of 80 is multiplied by
  // 0.625 to give 50.
  if (len > max_drag) drag *= max_drag / len;
  const vec2 next = finger_.at() + drag;
  const vec2 screen = input().screen_size();
  // On a screen 720 wide, x must stay within 120 to 600. Starting at 360, four full drags to the
  // right reach 560 and the fifth would reach 610, so the finger lifts instead.
  if (next.x < pad_margin || next.y < pad_margin || next.x > screen.x - pad_margin ||
      next.y > screen.y - pad_margin) {
    // Lift before the edge; the next frame presses again in the middle.
    release();
    return;
  }
  finger_.move_by(input(), drag);
}

// The angle between the camera's forward and the point. Callers keep the smallest, which is the
// target needing the least turning.
float bot::off_aim(PlayerScript& player, vec3 point) const {
  const engine::transform& cam = *player.FpsCamera;
  return engine::angle(cam.forward(), point - cam.position());
}

// Whether the player's aim ray toward the collider meets it first (or, for a wall piece, a
// piece of the same wall, returned in *seen).
bool bot::sees(PlayerScript& player, const engine::collider& c, engine::collider** seen) {
  const engine::transform& cam = *player.FpsCamera;
  const vec3 from = cam.position();
  const vec3 to = c.bounds().center;
  engine::raycast_hit hit;
  // The ray goes to the centre of the bounds and uses the player's own mask. If it meets nothing
  // within ray_length, the collider does not count as seen.
  if (!engine::raycast(scene(), from, engine::normalized(to - from), hit, ray_length, player.LayerToAvoid))
    return false;
  if (hit.collider == &c) {
    *seen = hit.collider;
    return true;
  }
  // Another collider in front is accepted only if it shares the same direct parent and that parent
  // carries a DestroyWall. An enemy part must therefore be hit itself.
  const engine::transform* p = c.get_transform().parent();
  if (p && hit.transform->parent() == p && p->object().get_component<DestroyWall>()) {
    *seen = hit.collider;
    return true;
  }
  return false;
}

// Returns the visible piece nearest the current aim, or nothing. Only colliders on the wall's
// direct children are tried, and disabled ones and triggers are skipped.
std::optional<aim> bot::visible_piece(PlayerScript& player, const DestroyWall& wall) {
  std::optional<aim> best;
  float best_off = std::numeric_limits<float>::max();
  for (engine::transform* piece : wall.get_transform().children()) {
    for (const auto& c : piece->object().get_components<engine::collider>()) {
      engine::collider* seen = nullptr;
      if (!c->is_active_and_enabled() || c->is_trigger() || !sees(player, *c, &seen)) continue;
      // Aims at the piece the ray met, which may stand in front of the one being tested.
      const vec3 point = seen->bounds().center;
      if (const float off = off_aim(player, point); off < best_off) {
        best_off = off;
        best = aim{seen, point};
      }
    }
  }
  return best;
}

// Enemies with health left within engagement_range of the player's body. The pointers are raw and
// meant for use within the same frame.
std::vector<ShootingAI*> bot::living_enemies(PlayerScript& player) {
  std::vector<ShootingAI*> out;
  const vec3 me = player.get_transform().position();
  for (engine::game_object* o : scene().find_with_tag("Enemy"))
    if (auto ai = o->get_component<ShootingAI>(); ai && ai->MyHealth > 0 &&
                                                  engine::distance(o->get_transform().position(), me) < engagement_range)
      out.push_back(ai.get());
  return out;
}

// An explosive whose blast (its first child's sphere) would take two enemies or more.
std::optional<aim> bot::explosive_among_enemies(PlayerScript& player) {
  const std::vector<ShootingAI*> enemies = living_enemies(player);
  // With fewer than two enemies no blast can qualify, so the search is skipped.
  if (enemies.size() < 2) return std::nullopt;
  for (engine::game_object* o : scene().find_with_tag("Explosive")) {
    auto wall = o->get_component_in_children<DestroyWall>();
    engine::transform* blast = o->get_transform().child(0);
    // Explosives that have already gone off, or have no child to give the blast its size, are
    // passed over.
    if (!wall || wall->IsBoom || !blast) continue;
    auto sphere = blast->object().get_component<engine::sphere_collider>();
    if (!sphere) continue;
    const vec3 s = blast->lossy_scale();
    // The largest axis scales the whole sphere: a radius of 2 under a scale of (1, 3, 1) reaches
    // 6.
    const float radius = sphere->radius() * std::max({s.x, s.y, s.z});
    int caught = 0;
    for (ShootingAI* e : enemies)
      if (engine::distance(e->get_transform().position(), blast->position()) < radius) ++caught;
    // The first explosive that qualifies and shows a visible piece is taken, with no comparison of
    // how many enemies others would catch.
    if (caught >= 2)
      if (auto a = visible_piece(player, *wall)) return a;
  }
  return std::nullopt;
}

// The visible head nearest the aim; with heads false, any visible part of an enemy.
std::optional<aim> bot::enemy_part(PlayerScript& player, bool heads) {
  std::optional<aim> best;
  float best_off = std::numeric_limits<float>::max();
  for (ShootingAI* e : living_enemies(player)) {
    for (const auto& c : e->object().get_components_in_children<engine::collider>()) {
      // Head colliders are recognised by their object's name alone, so renaming that object in the
      // model would leave the heads pass with no targets.
      if (c->is_trigger() || (heads && c->object().name() != "spine.006")) continue;
      engine::collider* seen = nullptr;
      if (!sees(player, *c, &seen)) continue;
      const vec3 point = c->bounds().center;
      if (const float off = off_aim(player, point); off < best_off) {
        best_off = off;
        best = aim{c, point};
      }
    }
  }
  return best;
}

// Takes the first living enemy whose cover still stands and shows a visible piece. choose calls it
// last, when no enemy part can be seen.
std::optional<aim> bot::cover_of_hidden_enemy(PlayerScript& player) {
  for (ShootingAI* e : living_enemies(player))
    if (e->CoverScript && !e->CoverScript->IsBoom)
      if (auto a = visible_piece(player, *e->CoverScript)) return a;
  return std::nullopt;
}

// A strict order of preference: a later search runs only when the earlier ones gave nothing. The
// stop's own wall comes first, while it still stands.
std::optional<aim> bot::choose(PlayerScript& player) {
  if (StopTrack* stop = player.AllTracks.get(); stop && stop->IsStopTrack && stop->WallCheck &&
                                                !stop->WallCheck->IsBoom)
    if (auto a = visible_piece(player, *stop->WallCheck)) return a;
  if (auto a = explosive_among_enemies(player)) return a;
  if (auto a = enemy_part(player, true)) return a;
  if (auto a = enemy_part(player, false)) return a;
  return cover_of_hidden_enemy(player);
}

autoplay_result bot::play_level() {
  scene_seen_ = &scene();
  autoplay_result r;
  // Read before playing, so the result names the level that was played even if the stored number
  // changes at the end. The stored index is zero-based: 0 is reported as 1.
  r.level = scene().keys().get_int("Level") + 1;
  const engine::scene* s = &scene();
  while (true) {
    if (GameManager* gm = GameManager::ins.get()) {
      if (active(gm->LevelFailed) || active(gm->LevelFinished)) {
        // If both result screens are active, the failure counts.
        r.won = !active(gm->LevelFailed);
        break;
      }
    }
    if (scene().clock().time() > options_.level_time_limit) {
      // won keeps its default of false, so a level that runs out of time is reported as lost.
      r.timed_out = true;
      break;
    }
    act();
    step();
    if (&scene() != s) break;  // reloaded under the bot: the attempt ended without a result
  }
  r.game_time = scene().clock().time();
  // The finger must not stay on the pad while the result screen waits for its tap.
  release();
  return r;
}

bool bot::go_on() {
  const int reloads = runner_.reload_count();
  // Unscaled time keeps running when the game's time scale is zero, so the wait still ends on a
  // paused result screen.
  const double until = scene().clock().unscaled_time() + continue_timeout;
  while (runner_.reload_count() == reloads) {
    if (scene().clock().unscaled_time() > until) return false;
    // Called every turn, since the control may appear late and the lift needs a second call. The
    // loop ends when the runner's reload count changes.
    tap("TapToContinue");
    step();
  }
  return true;
}

void start_at(engine::scene_runner& runner, int index) {
  engine::scene& s = runner.current();
  GameManager* gm = GameManager::ins.get();
  // Without a game manager the count is 0, so every index is refused.
  const int count = gm ? static_cast<int>(gm->Levels.size()) : 0;
  if (index < 0 || index >= count)
    throw std::invalid_argument("--level " + std::to_string(index) + ": the game has levels 0 to " +
                                std::to_string(count - 1));
  // Both keys are written before the reload, so the scene is rebuilt with them in place.
  s.keys().set_int("Level", index);
  s.keys().set_int("ResetLevelProgression", index);
  if (auto errors = runner.reload(); !errors.empty())
    throw std::runtime_error("the scene could not be rebuilt: " + describe_load_errors(errors));
}

bool parse_count(const std::string& flag, const std::string& text, int minimum, int* out, std::string* error) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // The whole text must be a number: "3x" stops before the end, and empty or too large text sets
  // ec. On failure *out is left untouched.
  if (ec != std::errc() || p != end || v < minimum) {
    *error = flag + " needs a whole number of at least " + std::to_string(minimum) + ", got '" + text + "'";
    return false;
  }
  *out = v;
  return true;
}

}  // namespace

bool parse_autoplay_arguments(const std::vector<std::string>& args, autoplay_options* out, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    // Only a leading pair of dashes is dropped, so "--level" and "level" are read alike.
    if (word.rfind("--", 0) == 0) word = word.substr(2);
    if (word == "no-fire") {
      out->fire = false;
      continue;
    }
    if (word != "levels" && word != "level") {
      *error = "autoplay does not know '" + args[i] + "' (it takes --levels N, --level INDEX, --no-fire)";
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = "--" + word + " needs a value";
      return false;
    }
    int v = 0;
    // ++i consumes the value, so the loop does not read it as a word. levels must be at least 1,
    // while level may be 0 because it is an index.
    if (!parse_count("--" + word, args[++i], word == "levels" ? 1 : 0, &v, error)) return false;
    (word == "levels" ? out->levels : out->level) = v;
  }
  return true;
}

std::string autoplay_line(const autoplay_result& r) {
  char buf[128];
  // The timed_out key appears only when true, as in {"level": 2, "result": "lost", "game_time":
  // 300.0, "timed_out": true}.
  std::snprintf(buf, sizeof buf, "{\"level\": %d, \"result\": \"%s\", \"game_time\": %.1f%s}", r.level,
                r.won ? "won" : "lost", r.game_time, r.timed_out ? ", \"timed_out\": true" : "");
  return buf;
}

std::vector<autoplay_result> autoplay(const autoplay_options& options, engine::scene_runner& runner,
                                      std::ostream* out) {
  if (!runner.loaded())
    if (auto errors = runner.load(); !errors.empty())
      throw std::runtime_error("the scene could not be loaded: " + describe_load_errors(errors));
  // Done before the stored level is read below, so the default count starts from the chosen level.
  if (options.level) start_at(runner, *options.level);
  int to_play = options.levels.value_or(0);
  if (!options.levels) {
    const GameManager* gm = GameManager::ins.get();
    const int first = runner.current().keys().get_int("Level");
    // With 10 levels and a stored index of 3, seven are played. An index at or past the end still
    // gives one.
    to_play = gm ? std::max(1, static_cast<int>(gm->Levels.size()) - first) : 1;
  }
  bot b(options, runner);
  std::vector<autoplay_result> results;
  for (int n = 0; n < to_play; ++n) {
    results.push_back(b.play_level());
    // std::endl flushes, so each line can be read as soon as its level ends.
    if (out) *out << autoplay_line(results.back()) << std::endl;
    // The order of the checks matters: go_on taps the continue control, so it runs only after a
    // win with levels still to play. If it times out, the results so far are returned.
    if (!results.back().won || n + 1 == to_play || !b.go_on()) break;
  }
  return results;
}

int run_autoplay(const autoplay_options& options, engine::scene_runner& runner, std::ostream& out) {
  try {
    for (const autoplay_result& r : autoplay(options, runner, &out))
      if (!r.won) return 1;
    return 0;
  } catch (const std::invalid_argument& e) {
    std::cerr << "trackshot: " << e.what() << "\n";
    return 2;
  } catch (const std::runtime_error& e) {
    std::cerr << "trackshot: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace trackshot
