/*
 * Late in each frame finds the first listed state the animator is in and switches the poses only
 * when that state is not the one already shown.
 */
#include "enemies/bodyguard/StatePoses.hpp"

#include <algorithm>

#include "platform/anim/animator.hpp"

namespace trackshot {

void StatePoses::fields(engine::field_visitor& v) {
  engine::field(v, "Anim", Anim);
  engine::field(v, "States", States);
  engine::field(v, "Poses", Poses);
}

void StatePoses::on_late_frame() {
  const engine::animator& anim = *Anim;
  // Entries of the longer list without a partner are ignored.
  const std::size_t n = std::min(States.size(), Poses.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!anim.is_in_state(States[i])) continue;
    if (static_cast<int>(i) == shown_) return;
    for (std::size_t j = 0; j < n; ++j)
      if (Poses[j]) Poses[j]->set_active(j == i);
    shown_ = static_cast<int>(i);
    return;
  }
}

}  // namespace trackshot
