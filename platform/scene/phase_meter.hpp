#pragma once
// Where a frame's time goes, phase by phase, for the frame-time graph. A scene given a meter
// laps it at each phase boundary of run_frame; the window adds the drawing. A scene without
// one reads no clock.

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace engine {

enum class frame_phase : std::size_t { input, physics, game, routines, draw_3d, draw_ui };
inline constexpr std::size_t frame_phase_count = 6;
inline constexpr std::array<std::string_view, frame_phase_count> frame_phase_names{
    "input", "physics", "game", "routines+tweens", "3D draw", "UI draw"};

using phase_seconds = std::array<double, frame_phase_count>;

class phase_meter {
 public:
  // Starts a frame: the next lap counts from now.
  void begin() { last_ = clock::now(); }
  // The time since the last lap (or begin) goes to the phase.
  void lap(frame_phase p) {
    const auto now = clock::now();
    seconds_[static_cast<std::size_t>(p)] += std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }
  // The frame's times so far, and a fresh start.
  phase_seconds take() {
    const phase_seconds out = seconds_;
    seconds_ = {};
    return out;
  }

 private:
  using clock = std::chrono::steady_clock;
  clock::time_point last_{};
  phase_seconds seconds_{};
};

}  // namespace engine
