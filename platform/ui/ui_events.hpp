#pragma once
// UI actions for the automation script and tests: act on an element as a finger would,
// without needing to know where it is on the screen or whether something covers it.

#include <string>
#include <string_view>

namespace engine {

class game_object;

namespace ui_events {

// Presses and releases the element's button (pointer down, up and click to every listener on
// the object) and runs its click bindings. False with *error saying why: the object is
// inactive, it has no button, the button is not interactable, or a binding failed.
bool click(game_object& obj, std::string* error);

// Gives the element's entry field the keyboard, types the text at the caret (filtered as the
// field filters keys) and, when submit is set, presses enter. False with *error saying why:
// inactive, no entry field, not interactable, a character refused, or a binding failed.
bool type_text(game_object& obj, std::string_view text, bool submit, std::string* error);

}  // namespace ui_events
}  // namespace engine
