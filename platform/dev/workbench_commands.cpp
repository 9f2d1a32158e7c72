// The workbench's script commands: its state, where an object shows on screen, and window
// events put in the window's own queue.
#include <SDL.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/automation.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/diag/log.hpp"
#include "platform/dev/workbench.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {

using nlohmann::json;

json failed(const std::string& why) { return {{"ok", false}, {"error", why}}; }

// Splits on whitespace and knows no quotes, so the commands whose last part may hold spaces cut it
// out of the raw text instead.
std::vector<std::string> words_of(std::string_view rest) {
  std::vector<std::string> out;
  std::istringstream in{std::string(rest)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Gives back a view into the caller's text, valid only as long as that is. A '\r' at the end goes
// too, for lines that end in CR LF.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole word must be a number: "12" passes, "12px" stops before the end and fails.
bool number(const std::string& w, float& out) {
  std::istringstream in(w);
  return static_cast<bool>(in >> out) && in.eof();
}

// Screen pixels from the bottom-left to the window's coordinates.
bool window_point(float x, float y, int& wx, int& wy) {
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  if (!w) return false;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  // Drawable pixels per window unit, or 1 where a size is not known. For a window of 800 x 600
  // with a drawable of 1600 x 1200 both are 2: the point (100, 0) on the bottom row becomes x 50
  // and y int(1199 / 2) = 599, the last window row from the top.
  const float sx = ww > 0 && dw > 0 ? float(dw) / float(ww) : 1, sy = wh > 0 && dh > 0 ? float(dh) / float(wh) : 1;
  wx = int(x / sx);
  wy = int((float(dh) - 1 - y) / sy);
  return true;
}

Uint8 sdl_button(const std::string& name) {
  if (name == "left" || name == "0") return SDL_BUTTON_LEFT;
  if (name == "right" || name == "1") return SDL_BUTTON_RIGHT;
  if (name == "middle" || name == "2") return SDL_BUTTON_MIDDLE;
  // SDL numbers its buttons from 1, which leaves 0 free to mean an unknown name.
  return 0;
}

// SDL copies the event into its queue, so a local one will do. An ok answer does not mean the
// event has been handled yet.
json push(SDL_Event& e) {
  if (SDL_PushEvent(&e) < 0) return failed(std::string("the window's queue refused the event: ") + SDL_GetError());
  return {{"ok", true}};
}

// last_x and last_y are the script's pointer, in window coordinates. A move sets them and reports
// the difference, 30 when x goes from 100 to 130; a button event names no place and happens where
// the last move left them.
json mouse_event(const std::vector<std::string>& w, int& last_x, int& last_y) {
  SDL_Event e{};
  if (w.size() == 4 && w[1] == "move") {
    float x = 0, y = 0;
    if (!number(w[2], x) || !number(w[3], y)) return failed("expected event mouse move X Y with numbers");
    int wx = 0, wy = 0;
    if (!window_point(x, y, wx, wy)) return failed("there is no window to send the event to");
    e.type = SDL_MOUSEMOTION;
    e.motion.x = wx;
    e.motion.y = wy;
    e.motion.xrel = wx - last_x;
    e.motion.yrel = wy - last_y;
    last_x = wx;
    last_y = wy;
    return push(e);
  }
  if (w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
    const Uint8 b = sdl_button(w[2]);
    if (!b) return failed("the mouse button is left, right or middle (0, 1 or 2), got '" + w[2] + "'");
    e.type = w[1] == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = b;
    e.button.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = last_x;
    e.button.y = last_y;
    return push(e);
  }
  return failed("expected event mouse move X Y or event mouse down|up BUTTON");
}

json key_event(const std::vector<std::string>& w, std::string_view rest) {
  if (w.size() < 3 || (w[1] != "down" && w[1] != "up")) return failed("expected event key down|up NAME");
  // A key's name may hold spaces ("left shift").
  std::string_view name = trimmed(rest);
  // For "key down left shift" this leaves "down left shift", the next cut " left shift" and the
  // last trim "left shift". The size check at the top makes sure that the words being cut are
  // there.
  name.remove_prefix(std::min(name.size(), std::string_view("key").size()));
  name = trimmed(name);
  name.remove_prefix(w[1].size());
  const std::string key_name(trimmed(name));
  const SDL_Keycode sym = SDL_GetKeyFromName(key_name.c_str());
  if (sym == SDLK_UNKNOWN) return failed("'" + key_name + "' is not a key's name");
  SDL_Event e{};
  e.type = w[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  return push(e);
}

json text_event(std::string_view rest) {
  std::string_view text = trimmed(rest).substr(std::string_view("text").size());
  text = trimmed(text);
  if (text.size() >= 2 && text.front() == '"') {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_string()) return failed("the quoted text is not a valid JSON string");
    return text_event("text " + j.get<std::string>());
  }
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The limit is in bytes, not letters, and stops one short of the array, so the zeroed event
  // keeps a terminating zero after the text.
  if (text.empty() || text.size() >= sizeof e.text.text)
    return failed("the text is 1 to " + std::to_string(sizeof e.text.text - 1) + " bytes");
  std::memcpy(e.text.text, text.data(), text.size());
  return push(e);
}

json window_event(std::string_view rest, int& last_x, int& last_y) {
  const auto w = words_of(rest);
  if (w.empty()) return failed("expected event mouse|wheel|key|text ...");
  if (w[0] == "mouse") return mouse_event(w, last_x, last_y);
  if (w[0] == "key") return key_event(w, rest);
  if (w[0] == "text") return text_event(rest);
  if (w[0] == "wheel" && w.size() == 2) {
    float dy = 0;
    if (!number(w[1], dy)) return failed("expected event wheel DY with a number");
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = int(dy);
    return push(e);
  }
  return failed("expected event mouse|wheel|key|text ..., got '" + w[0] + "'");
}

// Answers in the pixels that "event mouse move" takes, so a script can point at an object it
// names. Only a point behind the camera is refused; one off to the side is returned although it
// lies outside the window.
json screen_point(scene* s, std::string_view path) {
  if (!s) return failed("no scene is loaded");
  path = trimmed(path);
  std::string p(path);
  if (p.size() >= 2 && p.front() == '"') {
    const json j = json::parse(p, nullptr, false);
    if (j.is_discarded() || !j.is_string()) return failed("the quoted path is not a valid JSON string");
    p = j.get<std::string>();
  }
  if (p.empty()) return failed("expected workbench point PATH");
  game_object* o = s->find(p);
  if (!o) return failed("no object at '" + p + "'");
  camera* cam = camera::main(*s);
  if (!cam) return failed("no camera draws the scene");
  const vec3 at = cam->world_to_screen_point(o->get_transform().position());
  if (at.z < 0) return failed("'" + p + "' is behind the camera");
  return {{"ok", true}, {"point", {at.x, at.y}}};
}

}  // namespace

// The commands keep a reference to `tool`, so none may run after it is gone. current_scene is
// asked at each call, since the scene can change between two lines.
void add_workbench_commands(automation& driver, workbench& tool, std::function<scene*()> current_scene) {
  driver.add_command("workbench", "workbench [open|close] | workbench point PATH | workbench screenshot FILE",
                     [&tool, current_scene](std::string_view rest) -> json {
                       const auto w = words_of(rest);
                       // Takes exactly one word, so a file name with a space ends in the error
                       // below. Refused while closed, because draw() is what saves the picture and
                       // it returns early then.
                       if (w.size() == 2 && w[0] == "screenshot") {
                         if (!tool.is_open()) return failed("the workbench is closed; open it first");
                         tool.save_next_frame(w[1]);
                         return {{"ok", true}, {"file", w[1]}, {"note", "saved after the next frame"}};
                       }
                       if (!w.empty() && w[0] == "point")
                         return screen_point(current_scene(), trimmed(rest).substr(std::string_view("point").size()));
                       if (w.size() == 1 && (w[0] == "open" || w[0] == "close")) {
                         tool.set_open(w[0] == "open");
                       } else if (!w.empty()) {
                         return failed("expected workbench [open|close] or workbench point PATH");
                       }
                       return tool.describe();
                     });
  // Shared by pointer, so the position lasts from one event line to the next. Until the first move
  // it is (0, 0), the window's top left.
  auto last = std::make_shared<std::pair<int, int>>(0, 0);
  driver.add_command("event", "event mouse move X Y | event mouse down|up BUTTON | event wheel DY | "
                              "event key down|up NAME | event text TEXT",
                     [last](std::string_view rest) { return window_event(rest, last->first, last->second); });
}

std::unique_ptr<workbench> open_workbench(automation& driver, scene_runner& runner, game_window& window,
                                          bool start_open) {
  // The constructor throws when its drawing code cannot be built; that becomes a warning and null
  // here. The line runner holds `driver` by reference, so the driver has to outlive the workbench.
  try {
    auto tool = std::make_unique<workbench>([&driver](std::string_view line) { return driver.run_line(line); },
                                            start_open, &window);
    add_workbench_commands(driver, *tool, [&runner] { return runner.loaded() ? &runner.current() : nullptr; });
    return tool;
  } catch (const std::exception& e) {
    log::warning(std::string("no workbench: ") + e.what());
    return nullptr;
  }
}

}  // namespace engine
