#pragma once
// The walking enemy of the magic levels: once play has started it turns toward the player and
// walks at it while the player is near; trapped in a bubble it floats upward. Whatever stops it
// (a thrown element, a barrel blast) zeroes MovingSpeed. Where the level has a navigation mesh
// its steps stay on it, so it walks around obstacles' footprints instead of through them.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class animator;
class skinned_mesh_renderer;
}  // namespace engine

namespace trackshot {

class MovingEnemyController : public engine::behaviour<MovingEnemyController> {
 public:
  static constexpr std::string_view component_name = "MovingEnemyController";

  // The animator on its own object, taken on the first frame; its bool "Walk" is driven.
  engine::Ref<engine::animator> Anim;
  engine::Ref<engine::transform> Player;
  // Where thrown elements fly to.
  engine::Ref<engine::transform> HitPoint;
  // The body whose material element and barrel hits replace.
  engine::Ref<engine::skinned_mesh_renderer> SMR;
  bool OneTime = false;
  float MovingSpeed = 4;
  float RotationDamping = 3;
  // The walk animation has been started.
  bool Once = false;
  // While it is active the enemy rises.
  engine::Ref<engine::game_object> Bubble;
  float VerticalSpeed = 5;
  // It walks while the player is closer than this.
  float DistanceToCheck = 6;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  // Keeps a walking step on the level's navigation mesh, if it has one.
  void stay_on_nav_mesh(engine::vec3 before);

  bool has_nav_mesh_ = false;
};

}  // namespace trackshot
