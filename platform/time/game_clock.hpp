#pragma once
// Game time: real frame time scaled by the time scale, and the fixed physics steps taken from
// an accumulator (0.02 s of game time each, a bounded number per frame).

#include <cstdint>

namespace engine {

class game_clock {
 public:
  static constexpr float default_fixed_delta = 0.02f;
  static constexpr int default_max_steps = 8;

  // Starts a frame of the given real duration; returns how many physics steps it takes.
  int begin_frame(float real_delta);

  // Game seconds since the scene started.
  [[nodiscard]] double time() const { return time_; }
  // Game seconds of this frame; during a physics step, the fixed step.
  [[nodiscard]] float delta() const { return in_step_ ? fixed_delta_ : delta_; }
  [[nodiscard]] float frame_delta() const { return delta_; }
  [[nodiscard]] float unscaled_delta() const { return real_delta_; }
  [[nodiscard]] double unscaled_time() const { return real_time_; }
  [[nodiscard]] float fixed_delta() const { return fixed_delta_; }
  // Float frame deltas add up short of round sums; waits due within this margin are due.
  static constexpr double epsilon = 1e-5;
  [[nodiscard]] float time_scale() const { return scale_; }
  void set_time_scale(float s) { scale_ = s < 0 ? 0 : s; }
  void set_fixed_delta(float d) { fixed_delta_ = d > 0 ? d : default_fixed_delta; }
  void set_max_steps(int n) { max_steps_ = n > 0 ? n : 1; }
  [[nodiscard]] std::uint64_t frame() const { return frame_; }
  [[nodiscard]] bool in_physics_step() const { return in_step_; }
  void set_in_physics_step(bool v) { in_step_ = v; }

 private:
  double time_ = 0;
  double real_time_ = 0;
  double accumulator_ = 0;
  float delta_ = 0;
  float real_delta_ = 0;
  float scale_ = 1;
  float fixed_delta_ = default_fixed_delta;
  int max_steps_ = default_max_steps;
  std::uint64_t frame_ = 0;
  bool in_step_ = false;
};

}  // namespace engine
