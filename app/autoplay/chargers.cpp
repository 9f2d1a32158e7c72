// The bot of the walking levels with chargers and runners. At each stop point it shoots what
// would get through first: a charger that is coming (nearest first), then a runner on its way
// (least route left first), then any other charger or runner in sight: a charger's head when it
// shows, a runner's body. Levels that also hold shooting enemies are the walking bot's.

#include <algorithm>
#include <limits>
#include <vector>

#include "app/autoplay/aiming.hpp"
#include "app/autoplay/autoplay.hpp"
#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "core/rules/head_shot.hpp"
#include "enemies/movers/BatZone.hpp"
#include "enemies/movers/HockeyEnemy.hpp"
#include "enemies/movers/JustRun.hpp"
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

// Characters farther than this are not what the current stop is about.
constexpr float engagement_range = 40;

// A character the bot may shoot, with how soon it gets through (smaller is sooner).
struct threat {
  engine::game_object* root;
  float urgency;
  // A head shot is what kills a charger at once; any hit brings a runner down, so the bot
  // aims at a runner's body, the larger mark.
  bool heads_first;
};

bool active(const engine::Ref<engine::game_object>& o) { return o && o->active_in_hierarchy(); }

class chargers final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene& s) const override;
  void act(controls& c) override;

 private:
  [[nodiscard]] std::vector<threat> threats(engine::scene& s, const PlayerScript& player) const;
  [[nodiscard]] std::optional<aim> visible_part(engine::scene& s, const PlayerScript& player,
                                                const threat& t) const;

  // The character aimed at: kept while it is still a threat in sight, so the aim does not
  // swing between two that arrive at about the same time.
  engine::Ref<engine::game_object> target_;
  // One character's colliders, a list kept between frames.
  mutable std::vector<engine::Ref<engine::collider>> parts_;
};

// Levels with shooting enemies keep the walking bot, which knows their walls and explosives.
bool chargers::applies(engine::scene& s) const {
  return PlayerScript::instance && (s.find_component<HockeyEnemy>() || s.find_component<JustRun>()) &&
         !s.find_component<ShootingAI>();
}

float route_left(const JustRun& run) {
  float left = 0;
  vec3 at = run.get_transform().position();
  for (std::size_t i = static_cast<std::size_t>(std::max(run.CurrenTrack, 0)); i < run.WayTracks.size(); ++i) {
    if (!run.WayTracks[i]) break;
    left += engine::distance(at, run.WayTracks[i]->position());
    at = run.WayTracks[i]->position();
  }
  return left;
}

// Coming chargers first, then runners on their way, then the rest, each by how soon it arrives.
std::vector<threat> chargers::threats(engine::scene& s, const PlayerScript& player) const {
  std::vector<threat> out;
  const vec3 me = player.get_transform().position();
  constexpr float later = 1000;
  for (const engine::Ref<engine::game_object>& o : s.objects_with_tag("Enemy")) {
    const float d = engine::distance(o->get_transform().position(), me);
    if (d > engagement_range) continue;
    if (auto h = o->get_component<HockeyEnemy>(); h && h->MyHealth > 0) {
      const bool coming = !h->StartOnTrigger || (h->TriggerPoint && h->TriggerPoint->PlayerCrossed);
      out.push_back({o.get(), coming ? d : 2 * later + d, true});
    } else if (auto r = o->get_component<JustRun>(); r && !r->IsDead && !r->StopMoveToWaypoint) {
      out.push_back({o.get(), (r->StopRaycaster ? later : 3 * later) + route_left(*r), false});
    }
  }
  std::sort(out.begin(), out.end(), [](const threat& a, const threat& b) { return a.urgency < b.urgency; });
  return out;
}

// The part of the character the camera's ray meets first: its head or its body, whichever the
// threat asks for first, else the other.
std::optional<aim> chargers::visible_part(engine::scene& s, const PlayerScript& player, const threat& t) const {
  std::optional<aim> first, other;
  t.root->get_components_in_children(parts_);
  for (const auto& c : parts_) {
    if (c->is_trigger() || first_seen(s, *player.FpsCamera, *c, player.LayerToAvoid) != c.get()) continue;
    std::optional<aim>& slot = is_head(*c) == t.heads_first ? first : other;
    if (!slot) slot = aim{c, c->bounds().center};
  }
  return first ? first : other;
}

void chargers::act(controls& c) {
  const GameManager& gm = *GameManager::ins;
  PlayerScript& player = *PlayerScript::instance;
  const bool halted = gm.IsGameStarted && active(gm.TouchPad) && !player.IsDie;
  if (!halted || !c.options().fire) {
    c.release();
    return;
  }
  const std::vector<threat> list = threats(c.scene(), player);
  std::optional<aim> a;
  for (const threat& t : list)
    if (t.root == target_.get()) a = visible_part(c.scene(), player, t);
  for (auto t = list.begin(); !a && t != list.end(); ++t)
    if ((a = visible_part(c.scene(), player, *t))) target_ = t->root;
  if (!a) {
    c.release();
    return;
  }
  const TouchPadLook& look = FirstPersonController::instance->TouchpadLook;
  drag_toward(c.touch(), c.input(), *player.FpsCamera, a->point, {look.XSensitivity, look.YSensitivity});
}

}  // namespace

std::unique_ptr<strategy> chargers_strategy() { return std::make_unique<chargers>(); }

}  // namespace trackshot::autoplay_bot
