#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context that feeds the input
// module and draws a scene (its cameras in depth order, then the UI on top). Set
// SDL_VIDEODRIVER=offscreen to render without a display (frames are still drawn and can be
// saved as screenshots); under Xvfb the ordinary driver works as on a desktop.
// F3 shows or hides the frame-time counter.

#include <memory>
#include <string>

#include "platform/math/math.hpp"
#include "platform/render/draw_plan.hpp"
#include "platform/render/frame_stats.hpp"
#include "platform/scene/phase_meter.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/render/ui_draw_list.hpp"

namespace engine {

class input_state;
class scene;
class window_tool;

class game_window {
 public:
  static constexpr int default_width = 720;
  static constexpr int default_height = 1280;

  // Null with *error saying what failed (no video driver, no OpenGL 3.3 context ...).
  [[nodiscard]] static std::unique_ptr<game_window> open(int width = default_width,
                                                         int height = default_height,
                                                         std::string* error = nullptr,
                                                         const std::string& title = "Trackshot");
  ~game_window();
  game_window(const game_window&) = delete;
  game_window& operator=(const game_window&) = delete;

  // Pumps the window's events into `input` (mouse, touches, keys by name, the screen size);
  // false once the window was asked to close.
  bool poll(input_state& input);
  // Draws the scene and shows it.
  void draw(scene& s);
  // Saves the last drawn frame as a PNG; false with *error naming the file and the cause.
  bool screenshot(const std::string& png_path, std::string* error = nullptr);
  // The last drawn frame, bottom row first; false before the first frame.
  bool read_frame(texture& out);

  // The drawing size in pixels (it can differ from the window's size on dense screens).
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  // Changes the window's size (tools and tests; a user resizes by dragging).
  void resize(int width, int height);

  void set_stats_overlay(bool on) { stats_shown_ = on; }
  [[nodiscard]] bool stats_overlay() const { return stats_shown_; }
  [[nodiscard]] const frame_stats& stats() const { return stats_; }
  [[nodiscard]] const draw_counters& counters() const { return renderer_->counters(); }
  // The backend, for tools and benchmarks that draw plans of their own.
  [[nodiscard]] gl_renderer& renderer() { return *renderer_; }
  // Waits until everything drawn so far has reached the frame.
  void finish() { renderer_->finish(); }
  [[nodiscard]] engine::lighting& lighting() { return plan_.lighting; }
  [[nodiscard]] std::string renderer_name() const { return renderer_->renderer_name(); }
  // Whether the UI module's draw list is drawn over the 3D view (on by default).
  void set_draw_ui(bool on) { draw_ui_ = on; }
  // Drawn over the scene's UI on every frame until changed (simulated ad screens, tool marks).
  [[nodiscard]] ui_draw_list& overlay() { return overlay_list_; }
  // A tool over the game (the workbench): it sees each event first and draws over each frame.
  void set_tool(window_tool* tool) { tool_ = tool; }

 private:
  struct sdl;
  game_window(std::unique_ptr<sdl> s);
  void refresh_size();
  [[nodiscard]] vec2 drawable() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

  std::unique_ptr<sdl> sdl_;
  std::unique_ptr<gl_renderer> renderer_;
  frame_plan plan_;
  ui_draw_list ui_;
  ui_draw_list overlay_list_;
  frame_stats stats_;
  phase_meter meter_;  // given to the scene while the graph shows
  int width_ = 0;
  int height_ = 0;
  bool stats_shown_ = false;
  bool draw_ui_ = true;
  double last_frame_ = -1;
  window_tool* tool_ = nullptr;
};

}  // namespace engine
