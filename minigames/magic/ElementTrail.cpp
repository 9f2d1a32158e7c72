/*
 * Places ghost objects at positions its own object held some frames ago. on_enabled sizes and
 * fills the ring past_, and each late frame writes the current position, reads the older ones and
 * moves next_ on.
 */
#include "minigames/magic/ElementTrail.hpp"

#include <algorithm>

#include "platform/scene/transform.hpp"

namespace trackshot {

void ElementTrail::fields(engine::field_visitor& v) {
  engine::field(v, "Ghosts", Ghosts);
  engine::field(v, "FramesApart", FramesApart);
  engine::field(v, "MinGap", MinGap);
}

void ElementTrail::on_enabled() {
  // Three ghosts 2 frames apart need 7 slots: the farthest looks 6 frames back, plus the current
  // one.
  const std::size_t span = Ghosts.size() * static_cast<std::size_t>(std::max(FramesApart, 1)) + 1;
  // A fresh start: no trail behind an element that has only just appeared.
  past_.assign(span, get_transform().position());
  next_ = 0;
}

void ElementTrail::on_late_frame() {
  if (past_.empty()) return;
  const engine::vec3 here = get_transform().position();
  past_[next_] = here;
  const std::size_t n = past_.size();
  const std::size_t apart = static_cast<std::size_t>(std::max(FramesApart, 1));
  for (std::size_t i = 0; i < Ghosts.size(); ++i) {
    engine::game_object* ghost = Ghosts[i].get();
    if (!ghost) continue;
    // Adding n first keeps the unsigned subtraction from going below zero.
    const engine::vec3 then = past_[(next_ + n - (i + 1) * apart) % n];
    const bool shows = engine::distance(then, here) >= MinGap;
    if (ghost->active_self() != shows) ghost->set_active(shows);
    if (shows) ghost->get_transform().set_position(then);
  }
  next_ = (next_ + 1) % n;
}

}  // namespace trackshot
