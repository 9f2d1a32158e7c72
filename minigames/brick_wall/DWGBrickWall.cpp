/*
 * Turns a handful of sizes into rows of brick objects parented to the wall. Creation calls Build,
 * which checks the layout first, then creates, places and dresses one object per grid cell through
 * lay_brick. Each brick starts kinematic with its collider off; DWGColliderEnabler turns the
 * collider on, and DWGDestroyer finds bricks by their tag and frees their bodies.
 */
#include "minigames/brick_wall/DWGBrickWall.hpp"

#include <string>

#include "minigames/brick_wall/DWGColliderEnabler.hpp"
#include "minigames/brick_wall/DWGCreateBrick.hpp"
#include "minigames/brick_wall/DWGPhysicsCheck.hpp"
#include "platform/diag/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot::DWG {

namespace {

// The negated comparisons also refuse NaN, which a plain <= 0 test would let through. Gap alone
// may be zero, and only the first bad value is named in the log.
bool layout_is_sound(const engine::game_object& wall, const DWGBrickWall& w) {
  std::string bad;
  if (w.Columns <= 0) bad = "Columns " + std::to_string(w.Columns);
  else if (w.Rows <= 0) bad = "Rows " + std::to_string(w.Rows);
  else if (!(w.BrickLength > 0) || !(w.BrickHeight > 0) || !(w.BrickDepth > 0)) bad = "a brick size";
  else if (!(w.Gap >= 0)) bad = "Gap";
  else if (!(w.BrickMass > 0)) bad = "BrickMass";
  if (bad.empty()) return true;
  engine::log::error("DWGBrickWall on " + wall.path() + ": " + bad +
                     " is not positive; the wall is left without bricks");
  return false;
}

void lay_brick(engine::game_object& brick, const DWGBrickWall& w, bool alternate) {
  brick.set_tag("Destructible");
  // CreateBrick takes its sizes in x, y, z order, so BrickHeight fills its width parameter and
  // BrickDepth its height. It also supplies the mesh renderer that the next line dereferences.
  DWGCreateBrick::CreateBrick(brick, w.BrickLength, w.BrickHeight, w.BrickDepth);
  brick.get_component<engine::mesh_renderer>()->material().color = alternate ? w.AlternateColor : w.BrickColor;
  auto& body = brick.add_component<engine::rigid_body>();
  body.set_mass(w.BrickMass);
  body.set_is_kinematic(true);
  auto& box = brick.add_component<engine::box_collider>();
  box.set_size({w.BrickLength, w.BrickHeight, w.BrickDepth});
  box.set_enabled(false);
  brick.add_component<DWGColliderEnabler>();
  brick.add_component<DWGPhysicsCheck>();
}

}  // namespace

void DWGBrickWall::fields(engine::field_visitor& v) {
  engine::field(v, "Columns", Columns);
  engine::field(v, "Rows", Rows);
  engine::field(v, "BrickLength", BrickLength);
  engine::field(v, "BrickHeight", BrickHeight);
  engine::field(v, "BrickDepth", BrickDepth);
  engine::field(v, "Gap", Gap);
  engine::field(v, "Staggered", Staggered);
  engine::field(v, "BrickMass", BrickMass);
  engine::field(v, "BrickColor", BrickColor);
  engine::field(v, "AlternateColor", AlternateColor);
}

void DWGBrickWall::on_created() { Build(object(), *this); }

int DWGBrickWall::Build(engine::game_object& wall, const DWGBrickWall& w) {
  if (!layout_is_sound(wall, w)) return 0;
  engine::scene& s = wall.scene_ref();
  const float step_x = w.BrickLength + w.Gap;
  const float step_y = w.BrickHeight + w.Gap;
  // Centres the brick middles of an unshifted row on x = 0: 8 columns at a step of 0.51 run from
  // -1.785 to 1.785.
  const float left = -0.5f * step_x * float(w.Columns - 1);
  int laid = 0;
  for (int row = 0; row < w.Rows; ++row) {
    // Odd rows move only toward +x, by 0.255 at that step, so they overhang the even rows at that
    // end.
    const float shift = (w.Staggered && row % 2 == 1) ? 0.5f * step_x : 0;
    for (int col = 0; col < w.Columns; ++col) {
      engine::game_object& brick = s.create_object("Brick", &wall);
      brick.get_transform().set_local_position(
          {left + shift + step_x * float(col), 0.5f * w.BrickHeight + step_y * float(row), 0});
      lay_brick(brick, w, (row + col) % 2 == 1);
      ++laid;
    }
  }
  return laid;
}

}  // namespace trackshot::DWG
