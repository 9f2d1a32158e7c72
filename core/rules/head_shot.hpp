#pragma once
// Head shots: which collider is a head, and the label that rises where one lands.

#include "platform/scene/handle.hpp"

namespace engine {
class collider;
class game_object;
class scene;
class text_label;
}  // namespace engine

namespace trackshot {

// The head is the rig's bone collider named "spine.006".
[[nodiscard]] bool is_head(const engine::collider& struck);

// Spawns `label_prefab` under the scene's canvas, rises it and removes it after 1.1 seconds; a
// label spawned while others of its kind still show starts and rises 90 units below each of
// them, so two at once stay readable.
// Returns the label's text.
engine::Ref<engine::text_label> show_head_shot_label(engine::scene& s, engine::game_object& label_prefab);

}  // namespace trackshot
