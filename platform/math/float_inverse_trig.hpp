#pragma once
// The float arc sine, arc cosine and arc tangents as the desktop's C library computes them, bit
// for bit (in float: rational and polynomial fits after folding the argument into a small
// range). Aim angles, look limits and Bullet's joints go through them; the web build links these
// in place of its own C library's (platform/web/web_float_trig.cpp), whose results differ in the
// last place for some inputs and would make the web's run drift from the desktop's.

namespace engine {

[[nodiscard]] float float_asin(float x);
[[nodiscard]] float float_acos(float x);
[[nodiscard]] float float_atan(float x);
[[nodiscard]] float float_atan2(float y, float x);

}  // namespace engine
