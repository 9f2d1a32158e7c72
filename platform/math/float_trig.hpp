#pragma once
// The float sine, cosine and tangent (and the length of a 2D vector) as the desktop's C library
// computes them, bit for bit: the sine and cosine evaluated in double (a polynomial on
// [-pi/4, pi/4] after a reduction by pi/2), the tangent in float after the same reduction. The
// web build's C library rounds some results differently by one unit in the last place; physics
// and transforms feed on them every frame, so the web build puts these in its place
// (platform/web/web_float_trig.cpp) and a run on the web then follows the desktop's run frame
// for frame.

namespace engine {

[[nodiscard]] float float_sin(float x);
[[nodiscard]] float float_cos(float x);
[[nodiscard]] float float_tan(float x);
// sqrt(x * x + y * y) taken in double, so it neither overflows nor loses the last bit.
[[nodiscard]] float float_hypot(float x, float y);

}  // namespace engine
