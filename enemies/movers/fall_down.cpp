/*
 * Starts a tween that turns the given root by -90 about its local axis 0 and lasts 0.35 seconds.
 */
#include "enemies/movers/fall_down.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot::movers {

namespace {
constexpr float fall_angle = -90;
constexpr float fall_time = 0.35f;
}  // namespace

void fall_down(engine::game_object& root) {
  root.scene_ref().tweens().rotate_local_axis(root.get_transform(), 0, fall_angle, fall_time);
}

}  // namespace trackshot::movers
