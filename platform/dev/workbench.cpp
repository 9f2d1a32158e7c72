/*
 * Runs the panels over the game in a Dear ImGui context of their own, which take() and draw() make
 * current while they work. take() feeds window events to ImGui and decides, from the panel
 * rectangles the last draw() left behind, whether the game may have them. A picking click is only
 * noted there; the next draw() finds the object, lays out and renders the panels, and collects the
 * rectangles again. hold_frame() turns the pause and step flags into a yes or no for the caller's
 * frame.
 */
#include "platform/dev/workbench.hpp"

#include <SDL.h>

#include <stdexcept>

#include "platform/app/game_window.hpp"
#include "platform/app/sdl_mouse_button.hpp"
#include "platform/dev/workbench_state.hpp"
#include "platform/dev/pick.hpp"
#include "platform/diag/log.hpp"
#include "platform/render/gl_api.hpp"
#include "platform/render/image_file.hpp"
#include "platform/render/texture.hpp"
#include "platform/render/window_coords.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {

// Makes the workbench's context current for a scope and puts back whichever was.
class context_scope {
 public:
  explicit context_scope(ImGuiContext* c) : saved_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~context_scope() { ImGui::SetCurrentContext(saved_); }
  context_scope(const context_scope&) = delete;
  context_scope& operator=(const context_scope&) = delete;

 private:
  ImGuiContext* saved_;
};

// The back buffer as it will be shown, bottom row first.
void save_back_buffer(const std::string& file, int w, int h) {
  std::vector<color32> px(std::size_t(w) * std::size_t(h));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  texture frame;
  frame.resize(w, h);
  frame.set_pixels32(px);
  std::string why;
  if (!write_png(file, frame, &why)) log::warning("the workbench's picture was not saved: " + why);
}

}  // namespace

// The line is kept before it runs, so describe() reports refused edits as well. An answer without
// "ok" counts as a failure, and a success clears the previous error.
void workbench::state::edit(const std::string& line) {
  last_line = line;
  const nlohmann::json answer = run(line);
  last_error = answer.value("ok", false) ? "" : answer.value("error", std::string("the edit failed"));
}

// ImGui's y runs down from the top, so an item's bottom-left corner is its smallest x with its
// largest y. The frame number stamped on the box lets describe() leave out controls that the
// latest frame did not draw.
void workbench::state::note_box(std::string_view name) {
  const vec2 lo = to_screen({ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y});
  const vec2 hi = to_screen({ImGui::GetItemRectMax().x, ImGui::GetItemRectMin().y});
  auto at = boxes.find(name);
  if (at == boxes.end()) at = boxes.emplace(std::string(name), box{}).first;
  at->second = {{lo.x, lo.y, hi.x, hi.y}, frame};
}

bool workbench::state::over_panel(vec2 p) const {
  for (const ImRect& r : panels)
    if (r.Contains(ImVec2(p.x, p.y))) return true;
  return false;
}

vec2 workbench::state::to_screen(vec2 window_point) const {
  return window_to_screen(window_point, window_size, {float(drawable_w), float(drawable_h)});
}

workbench::workbench(command_runner run, bool start_open, game_window* window)
    : s_(std::make_unique<state>()), window_(window) {
  s_->run = std::move(run);
  s_->open = start_open;
  IMGUI_CHECKVERSION();
  s_->context = ImGui::CreateContext();
  const context_scope scope(s_->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // panels start where they were built to, and nothing is written beside the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.95f;
  s_->feed = std::make_unique<imgui_feed>();
  // The destructor does not run when a constructor throws, so the context has to be destroyed here
  // by hand. Hooking into the window comes after this, so the window is not left with a tool that
  // failed to start.
  try {
    s_->gl = std::make_unique<imgui_gl>();
  } catch (...) {
    ImGui::DestroyContext(s_->context);
    throw;
  }
  if (window_) window_->set_tool(this);
}

workbench::~workbench() {
  // Unhooked first, so the window no longer holds a tool that is coming apart; the drawing code
  // goes next, while its ImGui context still exists.
  if (window_) window_->set_tool(nullptr);
  {
    const context_scope scope(s_->context);
    s_->gl.reset();
  }
  ImGui::DestroyContext(s_->context);
}

bool workbench::is_open() const { return s_->open; }

void workbench::set_open(bool on) {
  s_->open = on;
  // A click still waiting would otherwise pick something when the workbench is opened again.
  if (!on) s_->pending_pick.reset();
}

// Ask once for each frame, as the question uses up the step: paused with step set, the first call
// answers false and the second true. Closed, it holds nothing, though the paused flag stays for
// the next opening.
bool workbench::hold_frame() {
  if (!s_->open || !s_->paused) return false;
  if (s_->step) {
    s_->step = false;
    return false;
  }
  return true;
}

void workbench::save_next_frame(std::string png_path) { s_->shot = std::move(png_path); }

void workbench::select(game_object* o) {
  s_->selected = o;
  s_->reveal = o != nullptr;
}

bool workbench::take(const SDL_Event& e) {
  state& st = *s_;
  const context_scope scope(st.context);
  ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_F1) {
        // A held key repeats; counting only the first press keeps the workbench from flickering
        // open and shut.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) set_open(!st.open);
        return true;
      }
      if (!st.open) return false;
      st.feed->feed(e);
      return io.WantCaptureKeyboard || io.WantTextInput;
    case SDL_TEXTINPUT:
      if (!st.open) return false;
      st.feed->feed(e);
      return io.WantCaptureKeyboard || io.WantTextInput;
    case SDL_MOUSEMOTION: {
      if (!st.open) return false;
      st.feed->feed(e);
      // A press the workbench took keeps the motion too until its release, even when the pointer
      // leaves the panel.
      const bool dragging = st.button_taken[0] || st.button_taken[1] || st.button_taken[2];
      return dragging || st.over_panel({float(e.motion.x), float(e.motion.y)});
    }
    case SDL_MOUSEBUTTONDOWN: {
      const int b = sdl_mouse_button_index(e.button.button);
      if (!st.open || b < 0) return false;
      st.feed->feed(e);
      const vec2 at{float(e.button.x), float(e.button.y)};
      bool mine = st.over_panel(at);
      if (!mine && st.picking && b == 0) {
        st.pending_pick = at;
        mine = true;
      }
      st.button_taken[std::size_t(b)] = mine;
      return mine;
    }
    case SDL_MOUSEBUTTONUP: {
      const int b = sdl_mouse_button_index(e.button.button);
      if (b < 0) return false;
      if (st.open) st.feed->feed(e);
      // A release goes where its press went, even if the workbench closed in between.
      const bool mine = st.button_taken[std::size_t(b)];
      st.button_taken[std::size_t(b)] = false;
      return mine;
    }
    case SDL_MOUSEWHEEL:
      if (!st.open) return false;
      st.feed->feed(e);
      return st.over_panel({io.MousePos.x, io.MousePos.y});
    default: return false;
  }
}

void workbench::draw(scene& s, vec2 window_size, int drawable_w, int drawable_h) {
  state& st = *s_;
  if (!st.open) return;
  const context_scope scope(st.context);
  st.window_size = window_size;
  st.drawable_w = drawable_w;
  st.drawable_h = drawable_h;
  // to_screen() needs the sizes stored just above, and picking before the panels are laid out
  // shows the new selection in this same frame.
  if (st.pending_pick) {
    select(pick_object(s, st.to_screen(*st.pending_pick)));
    st.pending_pick.reset();
  }
  st.feed->begin_frame(window_size, drawable_w, drawable_h);
  ImGui::NewFrame();
  ++st.frame;
  draw_panels(st, s);
  ImGui::Render();
  st.gl->draw(*ImGui::GetDrawData());
  if (!st.shot.empty()) {
    save_back_buffer(st.shot, drawable_w, drawable_h);
    st.shot.clear();
  }
  // Kept for take() until the next draw. Child windows are left out, since they are drawn inside a
  // parent; an open combo list is a window of its own and counts.
  st.panels.clear();
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Active && !w->Hidden && !w->IsFallbackWindow && !(w->Flags & ImGuiWindowFlags_ChildWindow))
      st.panels.push_back(w->Rect());
}

nlohmann::json workbench::describe() const {
  const state& st = *s_;
  nlohmann::json boxes = nlohmann::json::object();
  for (const auto& [name, b] : st.boxes)
    if (b.frame == st.frame) boxes[name] = {b.rect[0], b.rect[1], b.rect[2], b.rect[3]};
  nlohmann::json answer{{"ok", true},
                        {"open", st.open},
                        {"paused", st.paused},
                        {"picking", st.picking},
                        {"selected", st.selected ? nlohmann::json(st.selected->path()) : nlohmann::json()},
                        {"boxes", boxes}};
  if (!st.last_line.empty()) answer["last_edit"] = st.last_line;
  if (!st.last_error.empty()) answer["last_error"] = st.last_error;
  return answer;
}

}  // namespace engine
