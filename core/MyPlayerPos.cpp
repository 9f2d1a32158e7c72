/*
 * Counts the enemies once, on the component's first frame.
 */
#include "core/MyPlayerPos.hpp"

#include "platform/scene/scene.hpp"

namespace trackshot {

void MyPlayerPos::fields(engine::field_visitor& v) {
  engine::field(v, "PlayerPos", PlayerPos);
  engine::field(v, "PlayerRot", PlayerRot);
  engine::field(v, "IsSlowMoActive", IsSlowMoActive);
  engine::field(v, "EnemiesCount", EnemiesCount);
  engine::field(v, "Enemies", Enemies);
}

void MyPlayerPos::on_first_frame() {
  Enemies = scene_ref().count_with_tag("Enemy");
  // The field's scene value is subtracted: with 5 enemies found and 2 laid in, it becomes 3.
  EnemiesCount = Enemies - EnemiesCount;
}

}  // namespace trackshot
