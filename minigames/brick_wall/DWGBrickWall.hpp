#pragma once
// Lays a wall of loose bricks when it is created, so a level designer gives its size and not
// every brick: Rows of Columns bricks, each shaped by DWGCreateBrick, tagged "Destructible",
// with a kinematic rigid body, a box collider switched on at start (DWGColliderEnabler) and a
// DWGPhysicsCheck. The wall stands on this object's origin, centred on x, its face toward -z;
// with Staggered every other row is shifted by half a brick, as masons lay them.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {
class game_object;
}

namespace trackshot::DWG {

class DWGBrickWall : public engine::behaviour<DWGBrickWall> {
 public:
  static constexpr std::string_view component_name = "DWGBrickWall";

  int Columns = 8;
  int Rows = 6;
  // Brick size: along the wall, up, and through it.
  float BrickLength = 0.5f;
  float BrickHeight = 0.25f;
  float BrickDepth = 0.25f;
  // Space left between neighbouring bricks.
  float Gap = 0.01f;
  bool Staggered = true;
  float BrickMass = 2;
  engine::color BrickColor{0.62f, 0.3f, 0.22f, 1};
  // Every other brick, so the courses read at a glance.
  engine::color AlternateColor{0.55f, 0.26f, 0.2f, 1};

  void fields(engine::field_visitor& v) override;
  void on_created() override;

  // Lays the bricks under `wall` (what on_created does); returns how many. A size or count
  // that is not positive lays nothing and is logged with the object's path.
  static int Build(engine::game_object& wall, const DWGBrickWall& layout);
};

}  // namespace trackshot::DWG
