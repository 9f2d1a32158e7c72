#pragma once
// The walking HUD's cues (edges, hit markers, the hit direction) fade by alpha: these set the
// alpha of every image on an object's children, keeping their colours.

namespace engine {
class transform;
}

namespace trackshot {

void set_children_alpha(engine::transform& parent, float alpha);

// A cue's strength after `dt` of a fade that takes `fade_time` from full to nothing.
[[nodiscard]] float faded(float strength, float dt, float fade_time);

}  // namespace trackshot
