#pragma once
// The fire-rate gate of a held trigger: a shot is due once the clock reaches the next shot
// time, and each shot that passes moves that time on by one interval.

namespace trackshot {

// True when a shot is due at `now`; then `next_shot_time` moves to now + 1 / shots_per_second.
[[nodiscard]] inline bool pass_fire_gate(float& next_shot_time, double now, float shots_per_second) {
  if (now < next_shot_time) return false;
  next_shot_time = static_cast<float>(now + 1.0 / shots_per_second);
  return true;
}

}  // namespace trackshot
