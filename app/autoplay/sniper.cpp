// The scope levels' bot. It raises the scope, drags the view onto the most urgent target (a
// guard first, since a guard left alone draws; then a fuel drum whose blast would take two or
// more; then the enemy nearest the aim), and taps fire only once the scope's centre line meets
// the target, so no bullet is spent on a miss: the bullet is a ray, so nothing is led. Reloads
// come by themselves when a magazine is spent; after one the scope goes up again.

#include <algorithm>
#include <limits>
#include <optional>

#include "app/autoplay/aiming.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "enemies/bodyguard/BodyGuard.hpp"
#include "modes/sniper/SniperScope.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/button.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot::autoplay_bot {

namespace {

using engine::vec3;

// Passed as the ray's length in on_target, so a target farther off than this never draws a shot,
// though the view is still dragged onto it.
constexpr float line_of_fire = 1000;

// A null reference counts as inactive, so a level without a TouchPad is treated as not in play
// instead of being dereferenced.
bool active(const engine::Ref<engine::game_object>& o) { return o && o->active_in_hierarchy(); }

// No target is remembered between frames: act chooses afresh each time, so the aim moves on as
// soon as a target dies, hides or is outranked.
class sniper final : public strategy {
 public:
  // Only the scope's existence is asked for, and act dereferences it on the strength of this
  // check.
  [[nodiscard]] bool applies(engine::scene&) const override { return SniperScope::instance.get() != nullptr; }
  void act(controls& c) override;

 private:
  [[nodiscard]] std::optional<aim> choose(engine::scene& s, const engine::transform& cam) const;
  [[nodiscard]] std::optional<aim> guard_in_sight(engine::scene& s, const engine::transform& cam) const;
  [[nodiscard]] std::optional<aim> drum_among_enemies(engine::scene& s, const engine::transform& cam) const;
  [[nodiscard]] std::optional<aim> nearest_enemy(engine::scene& s, const engine::transform& cam) const;
  [[nodiscard]] std::optional<aim> visible_part(engine::scene& s, const engine::transform& cam,
                                                const engine::game_object& root) const;
  [[nodiscard]] bool on_target(engine::scene& s, const engine::transform& cam, const aim& a) const;
  // One character's colliders, a list kept between frames.
  mutable std::vector<engine::Ref<engine::collider>> parts_;
};

// Gives the aim for one character, or nothing when no solid part of it is in view. The loop runs
// over the shared parts_, so nothing called inside it may refill that list.
std::optional<aim> sniper::visible_part(engine::scene& s, const engine::transform& cam,
                                        const engine::game_object& root) const {
  std::optional<aim> best;
  float best_size = 0;
  root.get_components_in_children(parts_);
  for (const auto& c : parts_) {
    if (c->is_trigger() || c->object().compare_tag("Gun")) continue;
    if (first_seen(s, cam, *c, SniperScope::instance->LayerToHit) != c.get()) continue;
    // The broadest part that shows (the chest before the head).
    const vec3 size = c->bounds().size();
    // Width times height of the bounds, depth ignored: a part 0.5 by 0.6 scores 0.30 and beats one
    // 0.2 by 0.25 at 0.05. On a tie the earlier part stays.
    if (const float across = size.x * size.y; across > best_size) {
      best_size = across;
      best = aim{c, c->bounds().center};
    }
  }
  return best;
}

// Takes the first living guard with a part in view, in scene order and not by distance or aim.
std::optional<aim> sniper::guard_in_sight(engine::scene& s, const engine::transform& cam) const {
  for (const auto& g : s.components_of<BodyGuard>())
    if (!g->IsDied && g->object().compare_tag("Enemy"))
      if (auto a = visible_part(s, cam, g->object())) return a;
  return std::nullopt;
}

std::optional<aim> sniper::drum_among_enemies(engine::scene& s, const engine::transform& cam) const {
  const std::vector<engine::Ref<engine::game_object>>& enemies = s.objects_with_tag("Enemy");
  for (const engine::Ref<engine::game_object>& drum : s.objects_with_tag("Explosive")) {
    auto mesh = drum->get_component<engine::mesh_renderer>();
    // The blast zone is read from the drum's first child; a drum without one is passed over.
    engine::transform* blast = drum->get_transform().child(0);
    if (!mesh || !mesh->enabled() || !blast) continue;
    auto sphere = blast->object().get_component<engine::sphere_collider>();
    if (!sphere) continue;
    const vec3 scale = blast->lossy_scale();
    // The collider's radius is in local units, so the largest axis scale brings it to world size:
    // radius 2 under scale (1, 1.5, 1) reaches 3.
    const float radius = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    const vec3 centre = blast->position();
    // Enemies are measured by their object's position, not their colliders, so one whose edge
    // alone is inside the blast is not counted.
    const auto caught = std::count_if(enemies.begin(), enemies.end(), [&](const engine::Ref<engine::game_object>& e) {
      return engine::distance(e->get_transform().position(), centre) < radius;
    });
    if (caught < 2) continue;
    // A drum with enough enemies but no collider in view falls through to the next drum.
    for (const auto& c : drum->get_components<engine::collider>())
      if (c->is_active_and_enabled() && !c->is_trigger() &&
          first_seen(s, cam, *c, SniperScope::instance->LayerToHit) == c.get())
        return aim{c, c->bounds().center};
  }
  return std::nullopt;
}

// Compares enemies by off_aim at their best visible part, so the view has the least way to turn;
// hidden enemies drop out.
std::optional<aim> sniper::nearest_enemy(engine::scene& s, const engine::transform& cam) const {
  std::optional<aim> best;
  float best_off = std::numeric_limits<float>::max();
  for (const engine::Ref<engine::game_object>& e : s.objects_with_tag("Enemy"))
    if (auto a = visible_part(s, cam, *e))
      if (const float off = off_aim(cam, a->point); off < best_off) {
        best_off = off;
        best = a;
      }
  return best;
}

std::optional<aim> sniper::choose(engine::scene& s, const engine::transform& cam) const {
  if (auto a = guard_in_sight(s, cam)) return a;
  if (auto a = drum_among_enemies(s, cam)) return a;
  return nearest_enemy(s, cam);
}

// The scope's centre line meets the target itself.
bool sniper::on_target(engine::scene& s, const engine::transform& cam, const aim& a) const {
  engine::raycast_hit hit;
  // Uses the same layer mask as visible_part. Meeting another collider of the same enemy still
  // counts as a miss, and the drag goes on.
  if (!engine::raycast(s, cam.position(), cam.forward(), hit, line_of_fire, SniperScope::instance->LayerToHit))
    return false;
  return hit.collider == a.target.get();
}

void sniper::act(controls& c) {
  GameManager& gm = *GameManager::ins;
  SniperScope& scope = *SniperScope::instance;
  const PlayerScript* player = PlayerScript::instance.get();
  // A missing PlayerScript does not stop play; only one that reports death does.
  const bool in_play = gm.IsGameStarted && active(gm.TouchPad) && !(player && player->IsDie);
  if (!in_play || !c.options().fire) {
    c.release();
    return;
  }
  engine::scene& s = c.scene();
  const engine::transform& cam = scope.MainCam->get_transform();
  const std::optional<aim> a = choose(s, cam);
  if (!a) {
    c.release();
    return;
  }
  // The exact comparison holds fire while the view is still zooming, until the field of view
  // equals the zoomed value.
  const bool zoomed = scope.IsAim && scope.MainCam->field_of_view == SniperScope::zoomed_field_of_view;
  // While the scope cannot shoot this is skipped, and the drag below keeps following the target
  // with the scope down.
  if (!scope.IsAim && scope.can_shoot() && scope.ScopeButton && scope.ScopeButton->interactable()) {
    c.tap("Scope");
    return;
  }
  // The tap must come last because calling it has effects: it lifts the dragging finger to press,
  // and it counts down the wait between taps. During that wait it returns false and the drag
  // continues.
  if (zoomed && scope.can_shoot() && on_target(s, cam, *a) && c.tap("Shoot")) return;
  const TouchPadLook& look = FirstPersonController::instance->TouchpadLook;
  drag_toward(c.touch(), c.input(), cam, a->point, {look.XSensitivity, look.YSensitivity});
}

}  // namespace

// One object can serve level after level, since its only field is a scratch list.
std::unique_ptr<strategy> sniper_strategy() { return std::make_unique<sniper>(); }

}  // namespace trackshot::autoplay_bot
