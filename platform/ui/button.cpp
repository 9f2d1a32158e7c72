/*
 * Counts the pointers holding a button and picks its graphic's tint from that count and the
 * interactable flag. Pointer clicks and direct calls both go through click(), which checks the
 * state, runs the scene bindings and then the code listeners.
 */
#include "platform/ui/button.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

void button::fields(field_visitor& v) {
  field(v, "interactable", interactable_);
  field(v, "targetGraphic", target_graphic);
  field(v, "normalColor", normal_color);
  field(v, "pressedColor", pressed_color);
  field(v, "disabledColor", disabled_color);
  field(v, "onClick", on_click);
}

graphic* button::shown_graphic() const {
  if (graphic* g = target_graphic.get()) return g;
  return object().get_component<graphic>().get();
}

void button::refresh_tint() {
  graphic* g = shown_graphic();
  if (!g) return;
  if (!interactable_)
    g->set_tint(disabled_color);
  else
    g->set_tint(pressed() ? pressed_color : normal_color);
}

void button::set_interactable(bool on) {
  interactable_ = on;
  // Forgets held presses, so a button made interactable again shows its normal color even if a
  // pointer is still down.
  if (!on) pressed_count_ = 0;
  refresh_tint();
}

void button::on_enabled() {
  pressed_count_ = 0;  // a copy of a pressed button, or one shown again, is not held
  refresh_tint();
}

void button::on_disabled() {
  pressed_count_ = 0;
  // The graphic can outlast the button's enabled state, so it gets its normal color back;
  // on_enabled() picks the tint again.
  if (graphic* g = shown_graphic()) g->set_tint(normal_color);
}

void button::on_pointer_down(const pointer_event&) {
  if (!interactable_) return;
  ++pressed_count_;
  refresh_tint();
}

void button::on_pointer_up(const pointer_event&) {
  // The count may have been reset while a pointer was held, and its late release must not take it
  // below zero.
  if (pressed_count_ > 0) --pressed_count_;
  refresh_tint();
}

void button::on_pointer_click(const pointer_event&) {
  if (interactable_) click();
}

bool button::click(std::string* error) {
  if (!is_active_and_enabled()) {
    if (error) *error = "the button on '" + object().path() + "' is not active";
    return false;
  }
  if (!interactable_) {
    if (error) *error = "the button on '" + object().path() + "' is not interactable";
    return false;
  }
  const bool ok = invoke_bindings(on_click, ui_system::registry(scene_ref()), "onClick of '" + object().path() + "'", error);
  // Listeners run after the bindings, as added; each one ends on its own missing reference.
  const auto listeners = listeners_;
  // Loops over the copy, so a listener may add or clear listeners; the change counts from the next
  // click.
  for (const auto& f : listeners) scene_ref().dispatch(f);
  return ok;
}

}  // namespace engine
