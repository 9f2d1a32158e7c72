/*
 * Beats the material colours of shootable walls toward a tint. The first frame of play collects
 * the pieces once through Gather and Add; from then on each frame blends every live piece from its
 * base and records the result as `shown`. A material that no longer matches `shown` was changed by
 * other code, so the two must be written together.
 */
#include "core/cues/GoalHighlight.hpp"

#include <algorithm>
#include <cmath>

#include "core/GameManager.hpp"
#include "core/track/StopTrack.hpp"
#include "core/track/WayPoints.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace trackshot {

void GoalHighlight::fields(engine::field_visitor& v) {
  engine::field(v, "Tint", Tint);
  engine::field(v, "Strength", Strength);
  engine::field(v, "Period", Period);
}

int GoalHighlight::Lit() const {
  // Finished pieces stay in the list with an empty wall, so the walls are counted, not the
  // entries.
  return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(), [](const piece& p) { return bool(p.wall); }));
}

void GoalHighlight::Add(DestroyWall& wall) {
  if (wall.IsBoom) return;
  // A wall can be found both by tag and through its stop. Entered twice, each entry would take the
  // other's glow for a new base, and the colour would drift toward the tint.
  for (const piece& p : pieces_)
    if (p.wall.get() == &wall) return;
  for (const auto& r : wall.object().get_components_in_children<engine::renderer>()) {
    const engine::color c = r->material().color;
    pieces_.push_back({engine::Ref<DestroyWall>(&wall), r, c, c});
  }
}

// The level is chosen when play starts, so what glows is looked for then, once per scene.
void GoalHighlight::Gather() {
  // Set even if nothing is found, so the search is not repeated.
  gathered_ = true;
  started_ = scene_ref().clock().time();
  engine::scene& s = scene_ref();
  for (const engine::Ref<engine::game_object>& o : s.find_with_tag("Explosive"))
    if (auto wall = o->get_component_in_children<DestroyWall>()) Add(*wall);
  if (const WayPoints* track = WayPoints::instance.get(); track && track->object().active_in_hierarchy())
    for (const engine::Ref<engine::transform>& point : track->WayTrack)
      if (auto stop = point ? point->object().get_component<StopTrack>() : engine::Ref<StopTrack>{};
          stop && stop->IsStopTrack && stop->WallCheck)
        Add(*stop->WallCheck);
}

void GoalHighlight::Restore(piece& p) {
  // Puts the base back only if the glow is still there; a colour set by other code stays.
  if (p.surface && p.surface->material().color == p.shown) p.surface->material().color = p.base;
  p.wall = {};
}

void GoalHighlight::on_frame() {
  const GameManager* gm = GameManager::ins.get();
  if (!gm || !gm->IsGameStarted) return;
  if (!gathered_) Gather();
  // Each beat starts from the plain colour, the first at the start of play.
  const double phase = Period > 0 ? (scene_ref().clock().time() - started_) / Period : 0;
  // (1 - cos) / 2 runs from 0 to 1 and back. With Strength 0.5 and Period 1.2 the peak is 0.5, at
  // 0.6 seconds; a Period of 0 or less gives no glow.
  const float beat = Strength * 0.5f * (1 - static_cast<float>(std::cos(phase * 2 * static_cast<double>(engine::pi))));
  for (piece& p : pieces_) {
    if (!p.wall) continue;
    if (p.wall->IsBoom || !p.surface) {
      Restore(p);
      continue;
    }
    engine::material& m = p.surface->material();
    // Someone else recoloured it: that colour is the new base.
    if (m.color != p.shown) p.base = m.color;
    engine::color c = engine::lerp(p.base, Tint, beat);
    // The tint's alpha is ignored, so the transparency does not beat.
    c.a = p.base.a;
    m.color = c;
    p.shown = c;
  }
}

}  // namespace trackshot
