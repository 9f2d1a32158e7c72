// The bot for walking levels with bodyguards. At a stop point a guard that has drawn, or is
// reaching for its pistol, is shot first, the head when it shows; while the pistol reloads the
// aim rests on a guard whose hands are up, which keeps them up; the soldiers are left to the
// walking bot's play, and the guards that still stand with their hands up once the soldiers are
// down are shot last.

#include <limits>
#include <optional>
#include <vector>

#include "app/autoplay/aiming.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "core/rules/head_shot.hpp"
#include "enemies/bodyguard/BodyGuard.hpp"
#include "enemies/shooting/ShootingAI.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"

namespace trackshot::autoplay_bot {

namespace {

using engine::vec3;

// Guards and soldiers farther than this are not what the current stop is about.
constexpr float engagement_range = 45;

bool active(const engine::Ref<engine::game_object>& o) { return o && o->active_in_hierarchy(); }

class bodyguards final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene& s) const override {
    return PlayerScript::instance.get() != nullptr && s.has_component<BodyGuard>();
  }
  void act(controls& c) override;

 private:
  [[nodiscard]] std::vector<BodyGuard*> standing_guards(engine::scene& s, const PlayerScript& player) const;
  [[nodiscard]] bool soldiers_left(engine::scene& s, const PlayerScript& player) const;
  // The visible part of a guard nearest the aim, its head first.
  [[nodiscard]] std::optional<aim> visible_part(engine::scene& s, const PlayerScript& player, const BodyGuard& g) const;
  [[nodiscard]] std::optional<aim> first_visible(engine::scene& s, const PlayerScript& player,
                                                 const std::vector<BodyGuard*>& guards) const;
  void drag(controls& c, const PlayerScript& player, const aim& a) const;

  std::unique_ptr<strategy> walking_ = walking_strategy();
  // One character's colliders, a list kept between frames.
  mutable std::vector<engine::Ref<engine::collider>> parts_;
};

std::vector<BodyGuard*> bodyguards::standing_guards(engine::scene& s, const PlayerScript& player) const {
  std::vector<BodyGuard*> out;
  const vec3 me = player.get_transform().position();
  for (const auto& g : s.components_of<BodyGuard>())
    if (!g->IsDied && g->object().compare_tag("Enemy") &&
        engine::distance(g->get_transform().position(), me) < engagement_range)
      out.push_back(g.get());
  return out;
}

bool bodyguards::soldiers_left(engine::scene& s, const PlayerScript& player) const {
  const vec3 me = player.get_transform().position();
  for (const engine::Ref<engine::game_object>& o : s.objects_with_tag("Enemy"))
    if (auto ai = o->get_component<ShootingAI>();
        ai && ai->MyHealth > 0 && engine::distance(o->get_transform().position(), me) < engagement_range)
      return true;
  return false;
}

std::optional<aim> bodyguards::visible_part(engine::scene& s, const PlayerScript& player, const BodyGuard& g) const {
  std::optional<aim> body;
  g.object().get_components_in_children(parts_);
  for (const auto& c : parts_) {
    if (c->is_trigger() || first_seen(s, *player.FpsCamera, *c, player.LayerToAvoid) != c.get()) continue;
    const aim a{c, c->bounds().center};
    if (is_head(*c)) return a;
    if (!body) body = a;
  }
  return body;
}

std::optional<aim> bodyguards::first_visible(engine::scene& s, const PlayerScript& player,
                                             const std::vector<BodyGuard*>& guards) const {
  std::optional<aim> best;
  float best_off = std::numeric_limits<float>::max();
  for (const BodyGuard* g : guards)
    if (auto a = visible_part(s, player, *g))
      if (const float off = off_aim(*player.FpsCamera, a->point); off < best_off) {
        best_off = off;
        best = a;
      }
  return best;
}

void bodyguards::drag(controls& c, const PlayerScript& player, const aim& a) const {
  const TouchPadLook& look = FirstPersonController::instance->TouchpadLook;
  drag_toward(c.touch(), c.input(), *player.FpsCamera, a.point, {look.XSensitivity, look.YSensitivity});
}

void bodyguards::act(controls& c) {
  GameManager& gm = *GameManager::ins;
  PlayerScript& player = *PlayerScript::instance;
  const bool halted = gm.IsGameStarted && active(gm.TouchPad) && !player.IsDie;
  if (!halted || !c.options().fire) {
    c.release();
    return;
  }
  engine::scene& s = c.scene();
  const std::vector<BodyGuard*> guards = standing_guards(s, player);
  std::vector<BodyGuard*> drawing, aware;
  for (BodyGuard* g : guards)
    if (g->StartFunctions) (g->InCombat || g->Signal ? drawing : aware).push_back(g);
  if (auto a = first_visible(s, player, drawing)) {
    drag(c, player, *a);
    return;
  }
  if (player.IsReload) {
    // Nothing fires now: rest the aim on a guard, whose hands stay up while it is there.
    if (auto a = first_visible(s, player, aware)) {
      drag(c, player, *a);
      return;
    }
  }
  if (soldiers_left(s, player)) {
    walking_->act(c);
    return;
  }
  if (auto a = first_visible(s, player, aware)) {
    drag(c, player, *a);
    return;
  }
  if (auto a = first_visible(s, player, guards)) {
    drag(c, player, *a);
    return;
  }
  walking_->act(c);
}

}  // namespace

std::unique_ptr<strategy> bodyguard_strategy() { return std::make_unique<bodyguards>(); }

}  // namespace trackshot::autoplay_bot
