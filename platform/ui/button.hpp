#pragma once
// A pressable UI control: tints its graphic while pressed or disabled and runs its on-click
// bindings when a press is released over it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/pointer_listener.hpp"
#include "platform/ui/ui_binding.hpp"

namespace engine {

class button : public behaviour<button>, public pointer_listener {
 public:
  static constexpr std::string_view component_name = "Button";

  // The graphic that shows the tint; the graphic on this object when unset.
  Ref<graphic> target_graphic;
  color normal_color{1, 1, 1, 1};
  color pressed_color{0.78f, 0.78f, 0.78f, 1};
  color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  std::vector<ui_binding> on_click;

  void fields(field_visitor& v) override;

  [[nodiscard]] bool interactable() const { return interactable_; }
  void set_interactable(bool on);
  [[nodiscard]] bool pressed() const { return pressed_count_ > 0; }

  // Code-side listeners, called after the scene bindings.
  void add_click_listener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void remove_all_listeners() { listeners_.clear(); }

  // Runs the bindings and listeners when interactable and live. False with *error when it is
  // not, or when a binding failed (the others still ran).
  bool click(std::string* error = nullptr);

  void on_enabled() override;
  void on_disabled() override;
  void on_pointer_down(const pointer_event&) override;
  void on_pointer_up(const pointer_event&) override;
  void on_pointer_click(const pointer_event&) override;

 private:
  [[nodiscard]] graphic* shown_graphic() const;
  void refresh_tint();

  bool interactable_ = true;
  int pressed_count_ = 0;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
