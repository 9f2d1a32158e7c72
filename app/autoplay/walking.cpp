// The walking levels' bot. At each stop point it presses the look pad, drags the view onto what
// a player would shoot (a wall that holds the track, an explosive among enemies, a visible
// enemy's head, else its body, else the cover that hides it) and holds fire until the track
// goes on. Asked to shoot the farthest first, it takes the farthest enemy it can see (head, else
// body) before any other, and leaves explosives alone.

#include <algorithm>
#include <limits>

#include "app/autoplay/aiming.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "core/rules/head_shot.hpp"
#include "core/track/StopTrack.hpp"
#include "enemies/shooting/ShootingAI.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot::autoplay_bot {

namespace {

using engine::vec3;

// Enemies farther than this are not what the current stop is about.
constexpr float engagement_range = 45;

bool active(const engine::Ref<engine::game_object>& o) { return o && o->active_in_hierarchy(); }

class walking final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene&) const override { return PlayerScript::instance.get() != nullptr; }
  void act(controls& c) override;

 private:
  void fight(controls& c, PlayerScript& player);
  [[nodiscard]] std::optional<aim> choose(engine::scene& s, PlayerScript& player);
  [[nodiscard]] bool sees(engine::scene& s, PlayerScript& player, const engine::collider& c, engine::collider** seen);
  [[nodiscard]] std::optional<aim> visible_piece(engine::scene& s, PlayerScript& player, const DestroyWall& wall);
  [[nodiscard]] std::optional<aim> explosive_among_enemies(engine::scene& s, PlayerScript& player);
  [[nodiscard]] std::optional<aim> enemy_part(engine::scene& s, PlayerScript& player, bool heads);
  [[nodiscard]] std::optional<aim> farthest_enemy(engine::scene& s, PlayerScript& player);
  [[nodiscard]] std::optional<aim> cover_of_hidden_enemy(engine::scene& s, PlayerScript& player);
  [[nodiscard]] const std::vector<ShootingAI*>& living_enemies(engine::scene& s, PlayerScript& player);

  bool farthest_first_ = false;
  // Lists kept between frames: the living enemies, one enemy's colliders, one wall piece's.
  std::vector<ShootingAI*> enemies_;
  std::vector<engine::Ref<engine::collider>> parts_, piece_parts_;
};

void walking::act(controls& c) {
  GameManager& gm = *GameManager::ins;
  PlayerScript& player = *PlayerScript::instance;
  const bool halted = gm.IsGameStarted && active(gm.TouchPad) && !player.IsDie;
  if (!halted || !c.options().fire) {
    c.release();
    return;
  }
  fight(c, player);
}

void walking::fight(controls& c, PlayerScript& player) {
  farthest_first_ = c.options().farthest_first;
  const std::optional<aim> a = choose(c.scene(), player);
  if (!a) {
    c.release();
    return;
  }
  const TouchPadLook& look = FirstPersonController::instance->TouchpadLook;
  drag_toward(c.touch(), c.input(), *player.FpsCamera, a->point, {look.XSensitivity, look.YSensitivity});
}

// Whether the player's aim ray toward the collider meets it first (or, for a wall piece, a
// piece of the same wall, returned in *seen).
bool walking::sees(engine::scene& s, PlayerScript& player, const engine::collider& c, engine::collider** seen) {
  engine::collider* hit = first_seen(s, *player.FpsCamera, c, player.LayerToAvoid);
  if (!hit) return false;
  if (hit == &c) {
    *seen = hit;
    return true;
  }
  const engine::transform* p = c.get_transform().parent();
  if (p && hit->get_transform().parent() == p && p->object().get_component<DestroyWall>()) {
    *seen = hit;
    return true;
  }
  return false;
}

std::optional<aim> walking::visible_piece(engine::scene& s, PlayerScript& player, const DestroyWall& wall) {
  std::optional<aim> best;
  float best_off = std::numeric_limits<float>::max();
  for (engine::transform* piece : wall.get_transform().children()) {
    piece->object().get_components(piece_parts_);
    for (const auto& c : piece_parts_) {
      engine::collider* seen = nullptr;
      if (!c->is_active_and_enabled() || c->is_trigger() || !sees(s, player, *c, &seen)) continue;
      const vec3 point = seen->bounds().center;
      if (const float off = off_aim(*player.FpsCamera, point); off < best_off) {
        best_off = off;
        best = aim{seen, point};
      }
    }
  }
  return best;
}

const std::vector<ShootingAI*>& walking::living_enemies(engine::scene& s, PlayerScript& player) {
  std::vector<ShootingAI*>& out = enemies_;
  out.clear();
  const vec3 me = player.get_transform().position();
  for (const engine::Ref<engine::game_object>& o : s.objects_with_tag("Enemy"))
    if (auto ai = o->get_component<ShootingAI>(); ai && ai->MyHealth > 0 &&
                                                  engine::distance(o->get_transform().position(), me) < engagement_range)
      out.push_back(ai.get());
  return out;
}

// An explosive whose blast (its first child's sphere) would take two enemies or more.
std::optional<aim> walking::explosive_among_enemies(engine::scene& s, PlayerScript& player) {
  const std::vector<ShootingAI*>& enemies = living_enemies(s, player);
  if (enemies.size() < 2) return std::nullopt;
  for (const engine::Ref<engine::game_object>& o : s.objects_with_tag("Explosive")) {
    auto wall = o->get_component_in_children<DestroyWall>();
    engine::transform* blast = o->get_transform().child(0);
    if (!wall || wall->IsBoom || !blast) continue;
    auto sphere = blast->object().get_component<engine::sphere_collider>();
    if (!sphere) continue;
    const vec3 scale = blast->lossy_scale();
    const float radius = sphere->radius() * std::max({scale.x, scale.y, scale.z});
    int caught = 0;
    for (ShootingAI* e : enemies)
      if (engine::distance(e->get_transform().position(), blast->position()) < radius) ++caught;
    if (caught >= 2)
      if (auto a = visible_piece(s, player, *wall)) return a;
  }
  return std::nullopt;
}

// The visible head nearest the aim; with heads false, any visible part of an enemy.
std::optional<aim> walking::enemy_part(engine::scene& s, PlayerScript& player, bool heads) {
  std::optional<aim> best;
  float best_off = std::numeric_limits<float>::max();
  for (ShootingAI* e : living_enemies(s, player)) {
    e->object().get_components_in_children(parts_);
    for (const auto& c : parts_) {
      if (c->is_trigger() || (heads && !is_head(*c))) continue;
      engine::collider* seen = nullptr;
      if (!sees(s, player, *c, &seen)) continue;
      const vec3 point = c->bounds().center;
      if (const float off = off_aim(*player.FpsCamera, point); off < best_off) {
        best_off = off;
        best = aim{c, point};
      }
    }
  }
  return best;
}

std::optional<aim> walking::farthest_enemy(engine::scene& s, PlayerScript& player) {
  std::optional<aim> best;
  float best_distance = -1;
  const vec3 me = player.get_transform().position();
  for (ShootingAI* e : living_enemies(s, player)) {
    const float d = engine::distance(e->get_transform().position(), me);
    if (d <= best_distance) continue;
    std::optional<aim> part;
    e->object().get_components_in_children(parts_);
    for (const auto& c : parts_) {
      engine::collider* seen = nullptr;
      if (c->is_trigger() || !sees(s, player, *c, &seen)) continue;
      part = aim{c, c->bounds().center};
      if (is_head(*c)) break;
    }
    if (!part) continue;
    best = part;
    best_distance = d;
  }
  return best;
}

std::optional<aim> walking::cover_of_hidden_enemy(engine::scene& s, PlayerScript& player) {
  for (ShootingAI* e : living_enemies(s, player))
    if (e->CoverScript && !e->CoverScript->IsBoom)
      if (auto a = visible_piece(s, player, *e->CoverScript)) return a;
  return std::nullopt;
}

std::optional<aim> walking::choose(engine::scene& s, PlayerScript& player) {
  if (StopTrack* stop = player.AllTracks.get(); stop && stop->IsStopTrack && stop->WallCheck &&
                                                !stop->WallCheck->IsBoom)
    if (auto a = visible_piece(s, player, *stop->WallCheck)) return a;
  if (farthest_first_) {
    if (auto a = farthest_enemy(s, player)) return a;
    return cover_of_hidden_enemy(s, player);
  }
  if (auto a = explosive_among_enemies(s, player)) return a;
  if (auto a = enemy_part(s, player, true)) return a;
  if (auto a = enemy_part(s, player, false)) return a;
  return cover_of_hidden_enemy(s, player);
}

}  // namespace

std::unique_ptr<strategy> walking_strategy() { return std::make_unique<walking>(); }

}  // namespace trackshot::autoplay_bot
