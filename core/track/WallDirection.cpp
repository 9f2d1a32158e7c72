/*
 * Hands the wall's side, WallRight, to the field visitor under that name.
 */
#include "core/track/WallDirection.hpp"

namespace trackshot {

void WallDirection::fields(engine::field_visitor& v) { engine::field(v, "WallRight", WallRight); }

}  // namespace trackshot
