#pragma once
// A window's fingers as the input's touch list numbers them: a new finger takes the lowest
// number no finger down now holds, and keeps it until it lifts. Touch screens and browsers
// name fingers by ids of their own (a phone's browser may count up without end), while the
// game's rules index the touch list by a finger's number (the look pad's pointer index).

#include <array>
#include <cstdint>
#include <optional>

namespace engine {

class finger_numbers {
 public:
  static constexpr int most = 10;

  // The number of a finger going down, or of one already down; none when `most` are down.
  std::optional<int> down(std::int64_t device_id) {
    if (auto n = find(device_id)) return n;
    for (int n = 0; n < most; ++n)
      if (!held_[n]) {
        held_[n] = true;
        ids_[n] = device_id;
        return n;
      }
    return std::nullopt;
  }
  // The number of a finger that is down; none for a finger never seen going down.
  [[nodiscard]] std::optional<int> find(std::int64_t device_id) const {
    for (int n = 0; n < most; ++n)
      if (held_[n] && ids_[n] == device_id) return n;
    return std::nullopt;
  }
  // The finger lifts: its number is free again once this returns it.
  std::optional<int> up(std::int64_t device_id) {
    const auto n = find(device_id);
    if (n) held_[*n] = false;
    return n;
  }

 private:
  std::array<std::int64_t, most> ids_{};
  std::array<bool, most> held_{};
};

}  // namespace engine
