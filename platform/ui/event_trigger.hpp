#pragma once
// Scene bindings for the pointer events of an element (a shield control that raises on press
// and lowers on release): each event runs its list of bindings.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/ui/pointer_listener.hpp"
#include "platform/ui/ui_binding.hpp"

namespace engine {

class event_trigger : public behaviour<event_trigger>, public pointer_listener {
 public:
  static constexpr std::string_view component_name = "EventTrigger";

  std::vector<ui_binding> pointer_down;
  std::vector<ui_binding> pointer_up;
  std::vector<ui_binding> pointer_click;
  std::vector<ui_binding> begin_drag;
  std::vector<ui_binding> drag;
  std::vector<ui_binding> end_drag;

  void fields(field_visitor& v) override;

  void on_pointer_down(const pointer_event&) override;
  void on_pointer_up(const pointer_event&) override;
  void on_pointer_click(const pointer_event&) override;
  void on_begin_drag(const pointer_event&) override;
  void on_drag(const pointer_event&) override;
  void on_end_drag(const pointer_event&) override;

 private:
  void run(const std::vector<ui_binding>& list, std::string_view event_name);
};

}  // namespace engine
