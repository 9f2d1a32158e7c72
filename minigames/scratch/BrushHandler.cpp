/*
 * Turns pointer drags into brush movement and 2D trigger contacts into hidden objects. Each drag
 * event applies the difference from lastMousePosition, so the begin event has to set it first. A
 * move that would push a corner off the screen is undone within the same event.
 */
#include "minigames/scratch/BrushHandler.hpp"

#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/rect_layout.hpp"

namespace trackshot {

void BrushHandler::fields(engine::field_visitor& v) { engine::field(v, "lastMousePosition", lastMousePosition); }

void BrushHandler::on_begin_drag(const engine::pointer_event& e) {
  engine::log::debug("Begin Drag");
  lastMousePosition = e.position;
}

void BrushHandler::on_drag(const engine::pointer_event& e) {
  // Moving by the difference keeps the brush's offset from the finger: going from (100, 200) to
  // (110, 195) shifts it by (10, -5).
  const engine::vec2 delta = e.position - lastMousePosition;
  engine::transform& t = get_transform();
  const engine::vec3 before = t.position();
  t.set_position(before + engine::vec3{delta.x, delta.y, 0});
  const auto rect = object().get_component<engine::rect_layout>();
  // The check needs the moved rectangle, so the move comes first. Both axes are undone together,
  // so the brush does not slide along an edge.
  if (!IsRectTransformInsideSreen(*rect)) t.set_position(before);
  // Also after a refused move, so the brush does not jump when the finger comes back.
  lastMousePosition = e.position;
}

void BrushHandler::on_end_drag(const engine::pointer_event&) { engine::log::debug("End Drag"); }

void BrushHandler::on_trigger_enter_2d(engine::collider_2d& other) {
  if (other.object().tag() == "Images") other.object().set_active(false);
}

bool BrushHandler::IsRectTransformInsideSreen(const engine::rect_layout& rect) const {
  const engine::vec2 screen = engine::input_state::of(scene_ref()).screen_size();
  // Its corners all lie inside exactly when the box around them does.
  const engine::rect r = rect.screen_rect();
  // The far edges are excluded: on a screen 1080 wide, x = 1079.5 is inside and x = 1080 is not.
  auto inside = [&](engine::vec2 c) { return c.x >= 0 && c.x < screen.x && c.y >= 0 && c.y < screen.y; };
  return inside(r.min()) && inside(r.max()) && inside({r.x, r.y + r.h}) && inside({r.x + r.w, r.y});
}

}  // namespace trackshot
