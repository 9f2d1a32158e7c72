/*
 * Requests its object's destruction when first enabled; enabling it again schedules nothing more.
 */
#include "platform/scene/lifetime.hpp"

#include "platform/scene/scene.hpp"

namespace engine {

void lifetime::on_enabled() {
  if (scheduled_) return;
  scheduled_ = true;
  scene_ref().destroy(object(), seconds > 0 ? seconds : 0);
}

}  // namespace engine
