#pragma once
// The in-game workbench, drawn over the game's window with Dear ImGui. F1 opens and closes it
// (or it starts open). It shows the live object tree, the selected object's transform and its
// components with every registered field, editable in place; a click in the 3D view picks the
// object under the pointer; play can be paused, stepped a frame at a time and slowed; it shows
// the missing-reference counter and the debug log. Every edit it makes is a script line run
// through the automation script, so a script can make each of them too.
//
// While a panel has the pointer or the keyboard, the game does not receive that input; while
// "click picks" is on, a click in the 3D view is the workbench's too.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/dev/window_tool.hpp"

namespace engine {

class automation;
class scene_runner;
class game_object;
class game_window;

class workbench final : public window_tool {
 public:
  // Runs one script line and gives back its answer ({"ok":...}).
  using command_runner = std::function<nlohmann::json(std::string_view line)>;

  // Needs the window's OpenGL context current. Given a window, it hooks itself in until it goes.
  workbench(command_runner run, bool start_open, game_window* window = nullptr);
  ~workbench() override;
  workbench(const workbench&) = delete;
  workbench& operator=(const workbench&) = delete;

  bool take(const SDL_Event& e) override;
  void draw(scene& s, vec2 window_size, int drawable_w, int drawable_h) override;

  [[nodiscard]] bool is_open() const;
  void set_open(bool on);
  // True while play is paused: the frame is drawn but not run. A step lets one frame through.
  [[nodiscard]] bool hold_frame();
  void select(game_object* o);
  // Saves the next frame as shown, panels included, as a PNG (the game's screenshots show the game alone).
  void save_next_frame(std::string png_path);

  // What it shows, for tools and tests: open, paused, the selection, the picking switch and
  // each control's last drawn box as screen pixels from the bottom-left ("ShootingAI.MyHealth",
  // "active", "pause", "step", "object:/Path" ...).
  [[nodiscard]] nlohmann::json describe() const;

  struct state;

 private:
  std::unique_ptr<state> s_;
  game_window* window_ = nullptr;
};

// Script commands for the workbench, added to a windowed run:
//   workbench [open|close]        its state (describe()), after opening or closing it
//   workbench screenshot FILE     saves the next frame as shown, panels included
//   workbench point PATH          the screen point where the main camera shows the object
//   event mouse move X Y | event mouse down|up BUTTON | event wheel DY
//   event key down|up NAME | event text TEXT
// `event` puts a window event in the window's own queue, so it reaches the workbench and the
// game the way a user's does (screen pixels from the bottom-left, as the other commands).
void add_workbench_commands(automation& driver, workbench& tool, std::function<scene*()> current_scene);

// The workbench over the window of a run, its edits made through `driver` and its commands
// added to it. Null, with a warning in the log, when it cannot start (an OpenGL it cannot use):
// the game plays on without it.
[[nodiscard]] std::unique_ptr<workbench> open_workbench(automation& driver, scene_runner& runner,
                                                        game_window& window, bool start_open);

}  // namespace engine
