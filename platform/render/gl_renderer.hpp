#pragma once
// The OpenGL 3.3 core drawing backend: draws a frame plan and the UI into an off-screen
// target of the requested size, shows it in the window and reads it back. Needs a current
// OpenGL context for its whole life (the game window makes one).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/draw_plan.hpp"
#include "platform/render/texture.hpp"
#include "platform/render/ui_draw_list.hpp"

namespace engine {

struct draw_counters {
  int draw_calls = 0;
  int triangles = 0;
  int shadow_draws = 0;  // casters drawn into the sun's maps (0 when the baked map served alone)
  int uploads = 0;  // meshes and textures sent this frame
  std::int64_t texels = 0;  // texture pixels sent this frame (a changed region counts its own)
};

// Wall time of each step of the last frame, each waited for before the next begins (only while
// step timing is on: waiting keeps a software rasteriser from overlapping the steps).
struct draw_step_times {
  double shadow_ms = 0;       // the sun's shadow map
  double opaque_ms = 0;       // every pass's opaque items
  double sky_ms = 0;
  double transparent_ms = 0;
  double ui_ms = 0;
  double present_ms = 0;      // the copy into the window's back buffer
};

class gl_renderer {
 public:
  // Throws std::runtime_error naming what failed (a shader's compile log, an incomplete
  // framebuffer) when the context cannot run it.
  gl_renderer();
  ~gl_renderer();
  gl_renderer(const gl_renderer&) = delete;
  gl_renderer& operator=(const gl_renderer&) = delete;

  // Draws the cameras' passes in order, then the UI over them, into a width x height target.
  void draw(const frame_plan& plan, const ui_draw_list& ui, int width, int height);
  // Copies the last frame into the window's back buffer (window_w x window_h pixels).
  void present(int window_w, int window_h);
  // The last frame's pixels, bottom row first; false before the first frame.
  bool read_pixels(texture& out);
  // Waits until the GPU has finished everything submitted.
  void finish();

  [[nodiscard]] const draw_counters& counters() const { return counters_; }
  // For profiling: waits after each step of a frame and times it. Off by default.
  void set_step_timing(bool on) { step_timing_ = on; }
  [[nodiscard]] const draw_step_times& step_times() const { return step_times_; }
  [[nodiscard]] std::string renderer_name() const;

 private:
  struct state;
  std::unique_ptr<state> s_;
  draw_counters counters_;
  bool step_timing_ = false;
  draw_step_times step_times_;
};

}  // namespace engine
