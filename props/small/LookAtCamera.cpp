/*
 * Sets the mirroring once and re-aims each frame. The scale is overwritten, not multiplied, so a
 * size set on this object in the scene is lost.
 */
#include "props/small/LookAtCamera.hpp"

#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void LookAtCamera::on_first_frame() { get_transform().set_local_scale({-1, 1, 1}); }

void LookAtCamera::on_frame() {
  const engine::Ref<engine::camera> cam = engine::camera::main(scene_ref());
  get_transform().look_at(cam->get_transform().position());
}

}  // namespace trackshot
