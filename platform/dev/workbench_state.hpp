#pragma once
// The workbench's state, shared by its event handling (workbench.cpp) and its panels
// (workbench_panels.cpp). Holds ImGui types, so only platform/dev/ includes it.

#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dev/field_rows.hpp"
#include "platform/dev/imgui_feed.hpp"
#include "platform/dev/imgui_gl.hpp"
#include "platform/dev/workbench.hpp"
#include "platform/diag/log.hpp"
#include "platform/scene/game_object.hpp"

namespace engine {

struct workbench::state {
  command_runner run;
  ImGuiContext* context = nullptr;
  std::unique_ptr<imgui_feed> feed;
  std::unique_ptr<imgui_gl> gl;
  bool open = false;
  bool paused = false;
  bool step = false;
  bool picking = true;  // a click in the 3D view picks rather than plays
  Ref<game_object> selected;
  bool reveal = false;  // open the tree down to the selection once
  std::optional<vec2> pending_pick;  // window coordinates of a click waiting for the scene
  std::array<bool, 3> button_taken{};
  std::vector<ImRect> panels;  // last frame's windows, in window coordinates
  // A control's box in screen pixels from the bottom-left, and the frame it was last drawn in.
  struct box {
    std::array<float, 4> rect{};
    std::uint64_t frame = 0;
  };
  // Kept from frame to frame (a box drawn again is rewritten in place), so that drawing the
  // panels allocates nothing once they have been drawn.
  std::map<std::string, box, std::less<>> boxes;
  std::uint64_t frame = 0;
  vec2 window_size{1, 1};
  int drawable_w = 1, drawable_h = 1;
  std::string last_line, last_error;
  std::array<bool, 5> log_levels{false, true, true, true, true};  // trace .. error
  std::string field_filter;  // only fields whose name holds this show
  std::string shot;  // a picture of the window as shown, saved after the next frame
  // The selection's field rows, one list per component in the object's order, kept while it stays selected.
  const game_object* rows_for = nullptr;
  std::vector<std::vector<field_row>> rows;
  // Text built for a control's label, id or box name, reused from one control to the next.
  std::string name_text, label_text, id_text, edit_text;

  // Runs an edit's script line; its error stays on show until the next edit.
  void edit(const std::string& line);
  // Notes the last item's box under `name`.
  void note_box(std::string_view name);
  [[nodiscard]] bool over_panel(vec2 window_point) const;
  [[nodiscard]] vec2 to_screen(vec2 window_point) const;
};

// The panels of one frame, between NewFrame and Render.
void draw_panels(workbench::state& st, scene& s);

}  // namespace engine
