#pragma once
// The float sine and cosine as the desktop's C library computes them (evaluated in double: a
// polynomial on [-pi/4, pi/4] after a reduction by pi/2), bit for bit. The web build's C library
// rounds some results differently by one unit in the last place; physics and transforms feed on
// them every frame, so the web build puts these in its place (platform/web/web_float_trig.cpp)
// and a run on the web then follows the desktop's run frame for frame.

namespace engine {

[[nodiscard]] float float_sin(float x);
[[nodiscard]] float float_cos(float x);

}  // namespace engine
