/*
 * Each frame looks for the nearest live enemy in range and, if none in range is in view, moves an
 * arrow image to the screen's edge toward it. on_frame checks the game state, gets the enemy from
 * Target and passes its view-space point to place_edge_cue for the pixel and heading. Both steps
 * use the same aim height and half-view tangents, so they agree on what is in view.
 */
#include "core/cues/EdgeArrow.hpp"

#include <cmath>
#include <limits>

#include "core/GameManager.hpp"
#include "core/cues/edge_cue.hpp"
#include "core/track/FinishLine.hpp"
#include "platform/diag/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/image.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot {

namespace {

constexpr std::size_t heading_count = 8;

// A point behind the camera fails on z. With a tan_half.x of 1, a point 10 ahead is in view up to
// 10 to either side.
bool in_view(const engine::camera& cam, engine::vec3 world, engine::vec2 tan_half) {
  const engine::vec3 v = cam.world_to_view(world);
  return v.z > 0 && std::abs(v.x) <= v.z * tan_half.x && std::abs(v.y) <= v.z * tan_half.y;
}

// The field of view is the full vertical angle in degrees: 90 at an aspect of 2 gives {2, 1}.
engine::vec2 tan_half_of(const engine::camera& cam) {
  const float t = std::tan(cam.field_of_view * engine::deg2rad / 2);
  return {t * cam.aspect(), t};
}

}  // namespace

void EdgeArrow::fields(engine::field_visitor& v) {
  engine::field(v, "Arrow", Arrow);
  engine::field(v, "Sprites", Sprites);
  engine::field(v, "Range", Range);
  engine::field(v, "Margin", Margin);
  engine::field(v, "AimHeight", AimHeight);
}

void EdgeArrow::on_first_frame() {
  // A wrong count is only logged; on_frame checks the heading against the list before it takes a
  // picture.
  if (Sprites.size() != heading_count)
    engine::log::error("EdgeArrow on '" + object().path() + "': Sprites lists " + std::to_string(Sprites.size()) +
                       " pictures; it needs " + std::to_string(heading_count) + ", one per heading");
  sprites_.clear();
  for (const std::string& file : Sprites) {
    std::string why;
    auto tex = engine::texture_library::shared().find(file, &why, scene_ref().services().assets);
    if (!tex) engine::log::error("EdgeArrow on '" + object().path() + "': " + why);
    // A picture that fails to load still fills its place with an empty sprite, since the position
    // in the list is the heading.
    sprites_.push_back(tex ? engine::sprite::whole(std::move(tex)) : engine::sprite{});
  }
  // shown_ starts true, so this first call really does switch the arrow's object off.
  Hide();
}

bool EdgeArrow::Standing() const {
  const PlayerScript* player = PlayerScript::instance.get();
  // A scene without a player counts as standing.
  return !player || (!player->IsDie && !player->IsWalking);
}

engine::game_object* EdgeArrow::Target(const GameManager& gm, const engine::camera& cam) const {
  const engine::vec2 tan_half = tan_half_of(cam);
  const engine::vec3 eye = cam.get_transform().position();
  engine::game_object* nearest = nullptr;
  float nearest_distance = std::numeric_limits<float>::max();
  for (const engine::Ref<engine::game_object>& e : gm.AllEnemiesTransform) {
    // A finish line is reached, not shot; walls and gates that count as enemies are shot.
    if (!e || !e->active_in_hierarchy() || !e->compare_tag("Enemy") || e->get_component<FinishLine>()) continue;
    const engine::vec3 at = e->get_transform().position() + engine::vec3{0, AimHeight, 0};
    const float d = engine::distance(at, eye);
    if (d > Range) continue;
    // One enemy in view ends the search, even when a nearer one is hidden. The range test comes
    // first, so a visible enemy beyond Range does not suppress the arrow.
    if (in_view(cam, at, tan_half)) return nullptr;
    if (d < nearest_distance) {
      nearest_distance = d;
      nearest = e.get();
    }
  }
  return nearest;
}

void EdgeArrow::on_frame() {
  const GameManager* gm = GameManager::ins.get();
  if (!gm || !gm->IsGameStarted || !Arrow || !Standing()) return Hide();
  // Finding the main camera walks the scene: only when the last one found is gone or off.
  if (!camera_ || !camera_->is_active_and_enabled()) camera_ = engine::camera::main(scene_ref());
  engine::camera* cam = camera_.get();
  engine::game_object* target = cam ? Target(*gm, *cam) : nullptr;
  if (!target) return Hide();
  const engine::vec3 at = target->get_transform().position() + engine::vec3{0, AimHeight, 0};
  const edge_cue cue = place_edge_cue(cam->world_to_view(at), tan_half_of(*cam), cam->screen_size(), Margin);
  engine::game_object& arrow = Arrow->object();
  if (!shown_) {
    arrow.set_active(true);
    shown_ = true;
  }
  // Hide sets the shown heading to -1, which matches no cue, so the picture is set again each time
  // the arrow comes back.
  if (cue.heading != shown_heading_ && static_cast<std::size_t>(cue.heading) < sprites_.size())
    Arrow->set_sprite(sprites_[static_cast<std::size_t>(cue.heading)]);
  shown_heading_ = cue.heading;
  engine::transform& t = arrow.get_transform();
  // Only x and y follow the cue; the arrow keeps its own depth.
  t.set_position({cue.pixel.x, cue.pixel.y, t.position().z});
  // A slow beat, so the eye finds it without it nagging.
  engine::color c = Arrow->get_color();
  // The alpha swings between 0.4 and 1.0, one beat in about 1.05 seconds (2 pi / 6).
  c.a = 0.7f + 0.3f * static_cast<float>(std::cos(scene_ref().clock().time() * 6.0));
  Arrow->set_color(c);
}

void EdgeArrow::Hide() {
  shown_heading_ = -1;
  if (!shown_) return;
  shown_ = false;
  if (Arrow) Arrow->object().set_active(false);
}

}  // namespace trackshot
