/*
 * Exposes the side flag to field visitors under the name IsRightStrafe.
 */
#include "enemies/shooting/StrafeChecks.hpp"

namespace trackshot {

void StrafeChecks::fields(engine::field_visitor& v) { engine::field(v, "IsRightStrafe", IsRightStrafe); }

}  // namespace trackshot
