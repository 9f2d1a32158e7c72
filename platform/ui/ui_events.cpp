/*
 * Drives a button or entry field directly from code, with no touch and no raycast. Both functions
 * first reject an inactive object and a component that is missing, disabled or not interactable,
 * so a refused call sends no events. click then delivers down and up through ui_system::deliver,
 * sends the click event to the other listeners, and last runs the button's own click; type_text
 * focuses the field, inserts the text and submits it on request.
 */
#include "platform/ui/ui_events.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/font_atlas.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine::ui_events {

namespace {

// The pointer id of presses made by automation, apart from every finger.
constexpr int automation_pointer = -1;

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

vec2 centre_of(const game_object& obj) {
  if (auto r = obj.get_component<rect_layout>()) return r->screen_rect().center();
  const vec3 p = obj.get_transform().position();
  return {p.x, p.y};
}

}  // namespace

bool click(game_object& obj, std::string* error) {
  const std::string where = "'" + obj.path() + "'";
  if (!obj.active_in_hierarchy()) return fail(error, where + " is inactive");
  auto b = obj.get_component<button>();
  if (!b) return fail(error, where + " has no Button");
  if (!b->is_active_and_enabled()) return fail(error, "the Button on " + where + " is disabled");
  if (!b->interactable()) return fail(error, "the Button on " + where + " is not interactable");

  scene& s = obj.scene_ref();
  const vec2 at = centre_of(obj);
  // The delta is zero and the press position equals the position, so listeners see a press that
  // never moved.
  const pointer_event e{automation_pointer, at, {0, 0}, at};
  using kind = ui_system::pointer_event_kind;
  ui_system::deliver(s, obj, kind::down, e);
  ui_system::deliver(s, obj, kind::up, e);
  // The button's click runs through click() below so that binding failures come back here;
  // the other listeners on the object get the click event as a finger would give it.
  std::vector<component*> others;
  // Gathered before the click callbacks run, because one of them may add components to the object
  // while the list is being walked.
  for (const auto& c : obj.components())
    if (c.get() != b.get()) others.push_back(c.get());
  for (component* c : others) {
    auto* l = dynamic_cast<pointer_listener*>(c);
    if (l && c->is_active_and_enabled()) s.dispatch([&] { l->on_pointer_click(e); });
  }
  // The callbacks above may have removed the button, so the handle is tested again before use.
  if (!b) return fail(error, "the Button on " + where + " went away while it was pressed");
  std::string why;
  if (!b->click(&why)) return fail(error, why);
  return true;
}

bool type_text(game_object& obj, std::string_view text, bool submit, std::string* error) {
  const std::string where = "'" + obj.path() + "'";
  if (!obj.active_in_hierarchy()) return fail(error, where + " is inactive");
  auto f = obj.get_component<input_field>();
  if (!f) return fail(error, where + " has no InputField");
  if (!f->is_active_and_enabled()) return fail(error, "the InputField on " + where + " is disabled");
  if (!f->interactable) return fail(error, "the InputField on " + where + " is not interactable");

  f->focus();
  // Counts decoded characters, not bytes, to compare with what insert returns: an é is two bytes
  // in UTF-8 but one character.
  const std::size_t wanted = decode_utf8(text).size();
  const int inserted = f->insert(text);
  // A partial insert is a failure that skips submit; nothing is rolled back here, so the accepted
  // characters stay in the field.
  if (static_cast<std::size_t>(inserted) != wanted)
    return fail(error, "the InputField on " + where + " took " + std::to_string(inserted) + " of " +
                           std::to_string(wanted) + " characters of \"" + std::string(text) +
                           "\" (content type or character limit); its text is now \"" + f->text() + "\"");
  if (!submit) return true;
  std::string why;
  if (!f->submit(&why)) return fail(error, why);
  return true;
}

}  // namespace engine::ui_events
