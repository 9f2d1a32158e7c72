// The float trigonometry of the whole web build, Bullet's included: this C library's own round
// some results one unit away from the desktop's, and a tumbling brick, a camera's starting
// rotation or an aim angle then drifts from the desktop's run within a second. The linker takes
// these before the C library's.
#include <cmath>

#include "platform/math/float_inverse_trig.hpp"
#include "platform/math/float_trig.hpp"

extern "C" {

float sinf(float x) { return engine::float_sin(x); }
float cosf(float x) { return engine::float_cos(x); }
void sincosf(float x, float* s, float* c) {
  *s = engine::float_sin(x);
  *c = engine::float_cos(x);
}
float tanf(float x) { return engine::float_tan(x); }
float asinf(float x) { return engine::float_asin(x); }
float acosf(float x) { return engine::float_acos(x); }
float atanf(float x) { return engine::float_atan(x); }
float atan2f(float y, float x) { return engine::float_atan2(y, x); }
float hypotf(float x, float y) { return engine::float_hypot(x, y); }

}  // extern "C"
