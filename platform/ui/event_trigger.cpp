/*
 * Turns pointer callbacks into runs of scene bindings. The handlers ignore the event's data and
 * pass their own list, with its scene name, to run, which invokes the list through the scene's
 * registry under a label naming the event and the object.
 */
#include "platform/ui/event_trigger.hpp"

#include <string>

#include "platform/scene/game_object.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

void event_trigger::fields(field_visitor& v) {
  field(v, "pointerDown", pointer_down);
  field(v, "pointerUp", pointer_up);
  field(v, "pointerClick", pointer_click);
  field(v, "beginDrag", begin_drag);
  field(v, "drag", drag);
  field(v, "endDrag", end_drag);
}

void event_trigger::run(const std::vector<ui_binding>& list, std::string_view event_name) {
  // Leaves before the registry lookup and the label are paid for, which matters for drag events
  // that repeat.
  if (list.empty()) return;
  invoke_bindings(list, ui_system::registry(scene_ref()), std::string(event_name) + " of '" + object().path() + "'", nullptr);
}

void event_trigger::on_pointer_down(const pointer_event&) { run(pointer_down, "pointerDown"); }
void event_trigger::on_pointer_up(const pointer_event&) { run(pointer_up, "pointerUp"); }
void event_trigger::on_pointer_click(const pointer_event&) { run(pointer_click, "pointerClick"); }
void event_trigger::on_begin_drag(const pointer_event&) { run(begin_drag, "beginDrag"); }
void event_trigger::on_drag(const pointer_event&) { run(drag, "drag"); }
void event_trigger::on_end_drag(const pointer_event&) { run(end_drag, "endDrag"); }

}  // namespace engine
