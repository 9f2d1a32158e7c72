/*
 * Polls the folder watcher between frames and rebuilds the running scene when a saved file calls
 * for it. A saved model, clip or .json path goes first to the shared libraries, whose answers
 * decide between a rebuild, an error overlay and nothing. A rebuild in the middle of a level is
 * spread over several calls: the player's place is recorded, the level is started again, and the
 * place is put back when a countdown of calls ends. So between_frames counts frames as well as
 * files and has to be called once per frame.
 */
#include "app/hot_reload.hpp"

#include "core/GameManager.hpp"
#include "platform/anim/anim_clip.hpp"
#include "platform/anim/gltf_model.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/data/load_error.hpp"
#include "platform/diag/log.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/services.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {

constexpr std::string_view overlay_name = "HotReloadError";
// The restarted level's player finds its start pose in its first frames; it is put back after.
constexpr int frames_before_restore = 2;

// A saved model or clip file read again by the libraries that hold what was read from it.
engine::file_reload reread(const std::filesystem::path& saved, const engine::asset_roots* roots, std::string* error) {
  // Both libraries read the file before either answer is judged, and a refusal by one outranks a
  // reload by the other.
  const engine::file_reload models = engine::model_library::shared().reload(saved, roots, error);
  const engine::file_reload clips = engine::bone_clip_library::shared().reload(saved, roots, error);
  if (models == engine::file_reload::refused || clips == engine::file_reload::refused) return engine::file_reload::refused;
  if (models == engine::file_reload::reloaded || clips == engine::file_reload::reloaded)
    return engine::file_reload::reloaded;
  return engine::file_reload::unused;
}

}  // namespace

// The runner is held by reference, so it must outlive this object.
hot_reload::hot_reload(engine::scene_runner& runner, const std::vector<std::filesystem::path>& folders)
    : runner_(runner), watcher_(folders) {}

bool hot_reload::between_frames() {
  // Restoring comes before the watcher is read, so a reload later in this call records the
  // restored place and not the level's start.
  if (pending_ && --frames_to_wait_ <= 0) restore();
  const std::vector<std::filesystem::path> saved = watcher_.changed();
  if (saved.empty() || !runner_.loaded()) return false;
  const engine::asset_roots* roots = runner_.current().services().assets;
  bool rebuild = false;
  std::string refused;
  for (const auto& p : saved) {
    const bool json = p.extension() == ".json";
    if (!json && !engine::is_model_file(p.string())) continue;
    std::string fault;
    switch (reread(p, roots, &fault)) {
      // With no library using the file, a .json sets rebuild, while a .glb leaves it as it was.
      case engine::file_reload::unused: rebuild = rebuild || json; break;  // a scene or template file
      case engine::file_reload::reloaded: rebuild = true; break;           // its characters are rebuilt
      case engine::file_reload::refused: refused += (refused.empty() ? "" : "; ") + fault; break;
    }
  }
  // The rebuild goes first: a successful one clears error_ and replaces the scene that would hold
  // the overlay.
  if (rebuild) reload();
  if (!refused.empty()) {
    error_ = "a model or clip file did not load, so its characters go on as they were: " + refused;
    engine::log::error(error_);
    show_error();
  }
  return rebuild;
}

void hot_reload::reload() {
  // The place is copied out by value, because the player goes away with the old scene.
  std::optional<place> here;
  const GameManager* gm = GameManager::ins.get();
  if (PlayerScript* player = PlayerScript::instance.get(); gm && gm->IsGameStarted && player) {
    const engine::transform& t = player->get_transform();
    here = place{player->Counts, t.position(), t.rotation()};
  }
  if (const auto errors = runner_.reload(); !errors.empty()) {
    error_ = "the scene files did not load, so the game goes on as it was: " + engine::describe_load_errors(errors);
    engine::log::error(error_);
    show_error();
    // pending_ is left alone here, so a restore still counting down from an earlier reload goes
    // ahead.
    return;
  }
  error_.clear();
  engine::log::info("scene files reloaded");
  if (!here) return;
  if (GameManager* fresh = GameManager::ins.get()) fresh->play();
  pending_ = here;
  frames_to_wait_ = frames_before_restore;
}

void hot_reload::restore() {
  const place p = *pending_;
  // Cleared before the player is looked up, so a scene without one drops the place instead of
  // trying again every frame.
  pending_.reset();
  PlayerScript* player = PlayerScript::instance.get();
  if (!player) return;
  // The waypoint index has to be in place before GetWayPoint runs; the pose is written last so
  // that it stands.
  player->Counts = p.waypoint;
  player->GetWayPoint();
  player->get_transform().set_position(p.position);
  player->get_transform().set_rotation(p.rotation);
}

// A text across the top of the screen on a canvas of its own, drawn over everything.
void hot_reload::show_error() {
  engine::scene& s = runner_.current();
  // An overlay already in this scene is reused and only its text changes; a rebuilt scene gets a
  // new one.
  engine::game_object* o = s.find("/" + std::string(overlay_name));
  if (!o) {
    o = &s.create_object(std::string(overlay_name));
    o->add_component<engine::canvas>().sorting_order = 32000;
    auto& line = s.create_object("Message", o);
    auto& layout = line.add_component<engine::rect_layout>();
    layout.set_anchors({0, 0.85f}, {1, 1});
    layout.set_size_delta({-20, 0});
    line.add_component<engine::text_label>().set_font_size(22);
  }
  // child(0) is the Message object, the first one created under the overlay.
  if (auto label = o->get_transform().child(0)->object().get_component<engine::text_label>()) label->set_text(error_);
}

}  // namespace trackshot
