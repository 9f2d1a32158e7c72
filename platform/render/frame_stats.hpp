#pragma once
// The frame-time graph: recent frame times, their mean and worst, and the on-screen overlay
// that the window shows when toggled: a text line, a bar per recent frame split into its
// phases (input, physics, game code, routines and tweens, 3D draw, UI draw) with a legend, and
// the 16.7 ms line.

#include <array>
#include <cstddef>
#include <string>

#include "platform/math/math.hpp"
#include "platform/render/ui_draw_list.hpp"
#include "platform/scene/phase_meter.hpp"

namespace engine {

class frame_stats {
 public:
  static constexpr std::size_t window = 300;  // frames kept

  // One frame: its wall time and the part of it spent drawing, in seconds, and where its time
  // went phase by phase (all zero: the bar is drawn whole).
  void add_frame(double frame_seconds, double draw_seconds, const phase_seconds& phases = {});
  [[nodiscard]] std::size_t count() const { return count_; }
  [[nodiscard]] double mean_frame_ms() const;
  [[nodiscard]] double worst_frame_ms() const;
  [[nodiscard]] double mean_draw_ms() const;
  // Frames per second from the mean frame time; 0 before the first frame.
  [[nodiscard]] double fps() const;
  [[nodiscard]] std::string summary() const;

  // Adds the overlay in the top-left corner of a screen of this size.
  void append_overlay(ui_draw_list& out, vec2 screen_size) const;

 private:
  struct sample {
    double frame, draw;
    phase_seconds phases;
  };
  std::array<sample, window> samples_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

}  // namespace engine
