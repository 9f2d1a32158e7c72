/*
 * Adds the UI component types to the registry passed in, which is changed in place and not kept; a
 * further type to be registered with them needs both its header and its own line here.
 */
#include "platform/data/builtin_components.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_trigger.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"

namespace engine {

void register_ui_components(component_registry& registry) {
  registry.add<canvas>();
  registry.add<rect_layout>();
  registry.add<image>();
  registry.add<text_label>();
  registry.add<button>();
  registry.add<slider>();
  registry.add<input_field>();
  registry.add<joystick>();
  registry.add<event_trigger>();
}

}  // namespace engine
