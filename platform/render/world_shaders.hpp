#pragma once
// The GLSL bodies of the 3D view (the backend puts the version line ahead), kept to what GLSL 3.30 and GLSL ES 3.00 share so the same shaders
// run on a desktop and in a phone's browser: the lit surface (sun with its shadow, ambient,
// point lights, fog, tone map), the shadow map's depth pass and the sky behind everything.

namespace engine::world_shaders {

extern const char* const surface_vs;
extern const char* const surface_fs;
extern const char* const shadow_vs;
extern const char* const shadow_fs;
extern const char* const sky_vs;
extern const char* const sky_fs;

}  // namespace engine::world_shaders
