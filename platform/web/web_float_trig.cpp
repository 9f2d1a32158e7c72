// The float sine and cosine of the whole web build, Bullet's included: this C library's own
// round some results one unit away from the desktop's, and a tumbling brick or a camera's
// starting rotation then drifts from the desktop's run within a second. The linker takes these
// before the C library's.
#include <cmath>

#include "platform/math/float_trig.hpp"

extern "C" {

float sinf(float x) { return engine::float_sin(x); }
float cosf(float x) { return engine::float_cos(x); }
void sincosf(float x, float* s, float* c) {
  *s = engine::float_sin(x);
  *c = engine::float_cos(x);
}

}  // extern "C"
