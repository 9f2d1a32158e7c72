// The magic levels' bot. It plays as a player on a phone does: it taps a pickup to take its
// element, taps the enemy to throw it at (or a powder keg that would catch two enemies or more),
// holds the shield control while the boss's orb homes in (and when the game stands still on
// the shield hint), and lets the walk carry it on between fights.

#include <limits>
#include <optional>

#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/list_at.hpp"
#include "core/track/WayPoints.hpp"
#include "core/track/WaypointTracker.hpp"
#include "enemies/movers/MovingEnemyController.hpp"
#include "minigames/magic/EnemyBoss.hpp"
#include "minigames/magic/FireElement.hpp"
#include "minigames/magic/MagicPlayer.hpp"
#include "minigames/magic/MoveBossElement.hpp"
#include "minigames/magic/MovingElement.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/event_trigger.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/rect_layout.hpp"
#include "props/explosives/ExplodeNow.hpp"

namespace trackshot::autoplay_bot {

namespace {

using engine::vec2;
using engine::vec3;

// The shield goes up when an orb is this close and down once none is within the second range.
constexpr float shield_up_range = 6;
constexpr float shield_down_range = 8;
// Taps land off the joystick and the shield control (with this margin), and below the top
// of the HUD.
constexpr float control_margin = 24;
constexpr float top_hud = 0.74f;
constexpr float side_margin = 30;
constexpr float tap_reach = 60;
// Frames between two taps, so the grab has shown before the throw.
constexpr int frames_between_taps = 4;

struct tap_target {
  vec2 at;
  float distance = 0;
};

// Whether a touch there would land on the joystick or the shield control.
bool on_a_control(engine::scene& s, vec2 at) {
  auto covers = [&](const engine::game_object& o) {
    auto r = o.get_component<engine::rect_layout>();
    if (!r || !o.active_in_hierarchy()) return false;
    const engine::rect box = r->screen_rect();
    return at.x > box.x - control_margin && at.x < box.x + box.w + control_margin &&
           at.y > box.y - control_margin && at.y < box.y + box.h + control_margin;
  };
  for (const auto& j : s.components_of<engine::joystick>())
    if (covers(j->object())) return true;
  for (const auto& t : s.components_of<engine::event_trigger>())
    if (covers(t->object())) return true;
  return false;
}

class magic final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene&) const override {
    const MagicPlayer* p = MagicPlayer::instance.get();
    return p && p->is_active_and_enabled();
  }
  void act(controls& c) override;

 private:
  [[nodiscard]] std::optional<tap_target> on_screen(controls& c, const engine::collider& target,
                                                    vec3 point) const;
  [[nodiscard]] bool orb_within(const MagicPlayer& player, float range) const;
  [[nodiscard]] bool walking(const MagicPlayer& player) const;
  [[nodiscard]] std::optional<vec2> shield_control(controls& c) const;
  [[nodiscard]] std::optional<tap_target> pickup(controls& c, const MagicPlayer& player) const;
  [[nodiscard]] std::optional<tap_target> target(controls& c, const MagicPlayer& player) const;
  [[nodiscard]] std::optional<tap_target> keg(controls& c, const MagicPlayer& player) const;
  [[nodiscard]] bool aimed_at(const engine::transform& t) const;
  void tap(controls& c, vec2 at);

  bool shielding_ = false;
  bool lift_due_ = false;
  int wait_ = 0;
  // One character's colliders, a list kept between frames.
  mutable std::vector<engine::Ref<engine::collider>> parts_;
};

void magic::act(controls& c) {
  MagicPlayer& player = *MagicPlayer::instance;
  if (lift_due_) {
    c.release();
    lift_due_ = false;
    wait_ = frames_between_taps;
    return;
  }
  const bool frozen = player.UseShieldTut && player.UseShieldTut->active_in_hierarchy();
  const bool threat = orb_within(player, shielding_ ? shield_down_range : shield_up_range);
  // A player who never fires does nothing at all, the shield included.
  const bool shields = c.options().shield && c.options().fire;
  if (shields && (threat || frozen)) {
    if (!shielding_) {
      if (auto at = shield_control(c)) {
        c.release();
        c.touch().press(c.input(), *at);
        shielding_ = true;
      }
    }
    return;
  }
  if (shielding_) {
    c.release();
    shielding_ = false;
    wait_ = frames_between_taps;
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (!c.options().fire || walking(player)) return;
  const std::optional<tap_target> next = player.canthrow ? target(c, player) : pickup(c, player);
  if (next) tap(c, next->at);
}

void magic::tap(controls& c, vec2 at) {
  c.release();
  c.touch().press(c.input(), at);
  lift_due_ = true;
}

// Where a tap would meet the collider first, if that spot is free of the HUD.
std::optional<tap_target> magic::on_screen(controls& c, const engine::collider& target,
                                           vec3 point) const {
  engine::scene& s = c.scene();
  const engine::camera* cam = engine::camera::main(s);
  if (!cam) return std::nullopt;
  const vec3 p = cam->world_to_screen_point(point);
  const vec2 screen = c.input().screen_size();
  if (p.z <= 0 || p.x < side_margin || p.x > screen.x - side_margin || p.y < side_margin ||
      p.y > screen.y * top_hud || on_a_control(s, {p.x, p.y}))
    return std::nullopt;
  const engine::ray r = cam->screen_point_to_ray({p.x, p.y});
  engine::raycast_hit hit;
  const MagicPlayer& player = *MagicPlayer::instance;
  if (!engine::raycast(s, r.origin, r.direction, hit, tap_reach, player.RaycastLayerToAvoid) ||
      hit.collider != &target)
    return std::nullopt;
  return tap_target{{p.x, p.y}, engine::distance(point, player.get_transform().position())};
}

bool magic::orb_within(const MagicPlayer& player, float range) const {
  const vec3 me = player.get_transform().position();
  for (const auto& orb : player.scene_ref().components_of<MoveBossElement>())
    if (orb->MovingNow && engine::distance(orb->get_transform().position(), me) < range)
      return true;
  return false;
}

// Walking to an ordinary waypoint the hands are emptied every frame: nothing to do but wait.
bool magic::walking(const MagicPlayer& player) const {
  if (!player.StartMoveToWaypoints || !WayPoints::instance) return false;
  const auto& track = WayPoints::instance->WayTrack;
  if (player.Counts >= static_cast<int>(track.size())) return false;
  const auto tracker =
      track[static_cast<std::size_t>(player.Counts)]->object().get_component<WaypointTracker>();
  return tracker && !tracker->Stopper;
}

std::optional<vec2> magic::shield_control(controls& c) const {
  for (const auto& t : c.scene().components_of<engine::event_trigger>())
    for (const auto& b : t->pointer_down)
      if (b.operation == "PointerDown" && b.component == MagicPlayer::component_name)
        if (auto r = t->object().get_component<engine::rect_layout>())
          return r->screen_rect().center();
  return std::nullopt;
}

// The nearest pickup whose source is ready.
std::optional<tap_target> magic::pickup(controls& c, const MagicPlayer& player) const {
  std::optional<tap_target> best;
  for (const engine::Ref<engine::game_object>& o : c.scene().objects_with_tag("Fire")) {
    engine::transform* parent = o->get_transform().parent();
    if (!parent || !parent->object().get_component<FireElement>()) continue;
    auto col = o->get_component<engine::collider>();
    if (!col) continue;
    if (auto t = on_screen(c, *col, col->bounds().center);
        t && (!best || t->distance < best->distance))
      best = t;
  }
  (void)player;
  return best;
}

// Whether a thrown element is already on its way to this point.
bool magic::aimed_at(const engine::transform& t) const {
  for (const auto& e : t.object().scene_ref().components_of<MovingElement>())
    if (e->ShouldStart && e->OrigTarget.get() == &t) return true;
  return false;
}

// A keg among enemies first, else the nearest enemy no element is already flying at (the boss
// takes every throw).
std::optional<tap_target> magic::target(controls& c, const MagicPlayer& player) const {
  if (auto k = keg(c, player)) return k;
  std::optional<tap_target> best;
  for (const engine::Ref<engine::game_object>& o : c.scene().objects_with_tag("Enemy")) {
    engine::transform* aim_point = nullptr;
    if (auto walker = o->get_component<MovingEnemyController>()) aim_point = walker->HitPoint.get();
    const bool boss = static_cast<bool>(o->get_component<EnemyBoss>());
    if (boss) aim_point = o->get_component<EnemyBoss>()->HitPoint.get();
    if (!aim_point || (!boss && aimed_at(*aim_point))) continue;
    o->get_components_in_children(parts_);
    for (const auto& col : parts_) {
      if (col->is_trigger()) continue;
      if (auto t = on_screen(c, *col, col->bounds().center);
          t && (!best || t->distance < best->distance)) {
        best = t;
        break;
      }
    }
  }
  return best;
}

// A keg whose blast would catch two enemies or more.
std::optional<tap_target> magic::keg(controls& c, const MagicPlayer& player) const {
  (void)player;
  for (const engine::Ref<engine::game_object>& o : c.scene().objects_with_tag("Explosive")) {
    auto charge = o->get_component<ExplodeNow>();
    if (!charge || !charge->TriggerZone || aimed_at(o->get_transform())) continue;
    auto zone = charge->TriggerZone->get_component<engine::sphere_collider>();
    if (!zone) continue;
    const vec3 centre = charge->TriggerZone->get_transform().position();
    const float reach = zone->radius() * 0.85f;
    int caught = 0;
    for (const engine::Ref<engine::game_object>& e : c.scene().objects_with_tag("Enemy"))
      if (e->get_component<MovingEnemyController>() &&
          engine::distance(e->get_transform().position(), centre) < reach)
        ++caught;
    if (caught < 2) continue;
    if (auto col = o->get_component<engine::collider>())
      if (auto t = on_screen(c, *col, col->bounds().center)) return t;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<strategy> magic_strategy() { return std::make_unique<magic>(); }

}  // namespace trackshot::autoplay_bot
