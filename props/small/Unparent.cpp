/*
 * Replaces WayTracks with the current children, then detaches them.
 */
#include "props/small/Unparent.hpp"

namespace trackshot {

void Unparent::fields(engine::field_visitor& v) { engine::field(v, "WayTracks", WayTracks); }

void Unparent::on_first_frame() {
  const auto& children = get_transform().children();
  // Detaching changes the child list, so the loop walks this copy.
  WayTracks.assign(children.begin(), children.end());
  for (const auto& t : WayTracks) t->detach();
}

}  // namespace trackshot
