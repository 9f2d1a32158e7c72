#pragma once
// Turns the set of touching pairs of each step into enter, stay and exit events. Pairs are
// keyed by the two sides' stable ids, so a side that the backend rebuilds (a kinematic switch,
// a resized shape) keeps its contacts. Both vectors keep their capacity: a steady step
// allocates nothing.

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class component;

enum class contact_kind : std::uint8_t { trigger, collision };
enum class contact_phase : std::uint8_t { enter, stay, exit };

struct contact_pair {
  std::uint64_t key = 0;  // pair_key(a's id, b's id)
  contact_kind kind = contact_kind::trigger;
  component* a = nullptr;  // the side with the lower id
  component* b = nullptr;
  std::uint32_t source = 0;  // the caller's index for the step's contact data
};

struct contact_event {
  contact_phase phase;
  contact_pair pair;
};

// Lower id in the high half, so pairs sort by their first side, then their second.
[[nodiscard]] inline std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

class contact_tracker {
 public:
  void reserve(std::size_t pairs);
  // `now` must be sorted by key with unique keys. Appends the events in key order; a pair
  // that changed kind (a trigger switched to solid) exits as the old kind, then enters.
  void update(const std::vector<contact_pair>& now, std::vector<contact_event>& events);
  // Forgets the pairs of a side leaving the simulation, appending their exits.
  void forget(std::uint32_t id, std::vector<contact_event>& events);
  [[nodiscard]] const std::vector<contact_pair>& touching() const { return touching_; }

 private:
  std::vector<contact_pair> touching_;
};

}  // namespace engine
