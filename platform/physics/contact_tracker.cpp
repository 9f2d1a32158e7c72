/*
 * Merges the previous step's pairs with the current ones, both sorted by key, and appends the
 * differences as events.
 */
#include "platform/physics/contact_tracker.hpp"

#include <algorithm>

namespace engine {

void contact_tracker::reserve(std::size_t pairs) { touching_.reserve(pairs); }

void contact_tracker::update(const std::vector<contact_pair>& now,
                             std::vector<contact_event>& events) {
  std::size_t i = 0, j = 0;
  while (i < touching_.size() || j < now.size()) {
    // A key found in one list only is an exit or an enter. Old keys 1, 3 against new keys 3, 4
    // give exit 1, stay 3 (if its kind is unchanged), enter 4.
    if (j == now.size() || (i < touching_.size() && touching_[i].key < now[j].key)) {
      events.push_back({contact_phase::exit, touching_[i++]});
    } else if (i == touching_.size() || now[j].key < touching_[i].key) {
      events.push_back({contact_phase::enter, now[j++]});
    } else {
      if (touching_[i].kind == now[j].kind) {
        events.push_back({contact_phase::stay, now[j]});
      } else {
        events.push_back({contact_phase::exit, touching_[i]});
        events.push_back({contact_phase::enter, now[j]});
      }
      ++i;
      ++j;
    }
  }
  touching_.assign(now.begin(), now.end());
}

void contact_tracker::forget(std::uint32_t id, std::vector<contact_event>& events) {
  auto has = [id](const contact_pair& p) {
    return std::uint32_t(p.key >> 32) == id || std::uint32_t(p.key) == id;
  };
  for (const contact_pair& p : touching_)
    if (has(p)) events.push_back({contact_phase::exit, p});
  // Erasing keeps the remaining pairs in key order for the next merge, and stops update() from
  // reporting these exits again.
  std::erase_if(touching_, has);
}

}  // namespace engine
