#include "platform/render/world_shaders.hpp"

namespace engine::world_shaders {

// A skinned mesh moves each vertex by up to four bones of the palette (each the bone's pose
// times its inverse bind matrix, in the mesh's own space), weighted; u_bone_count 0 draws the
// mesh as it is. A mesh without colours reads the attribute's constant white.
const char* const surface_vs = R"(layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_joints;
layout(location = 5) in vec4 a_weights;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform mat3 u_normal_matrix;
uniform int u_bone_count;
uniform mat4 u_bones[32];
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_world;
out vec4 v_shadow;
out vec4 v_color;
void main() {
  vec4 local = vec4(a_pos, 1.0);
  vec3 normal = a_normal;
  if (u_bone_count > 0) {
    mat4 skin = u_bones[int(a_joints.x)] * a_weights.x + u_bones[int(a_joints.y)] * a_weights.y +
                u_bones[int(a_joints.z)] * a_weights.z + u_bones[int(a_joints.w)] * a_weights.w;
    local = skin * local;
    normal = mat3(skin) * normal;
  }
  vec4 world = u_model * local;
  v_normal = u_normal_matrix * normal;
  v_uv = a_uv;
  v_world = world.xyz;
  v_shadow = u_light_view_proj * world;
  v_color = a_color;
  gl_Position = u_view_proj * world;
}
)";

// The sun's light passes through the shadow map: one hardware-compared linear tap, which
// already blends the four nearest texels, so edges are soft at a quarter of the cost of four
// taps on a software rasteriser; point lights fall off with the square of (1 - distance / range). A vertex without a
// normal (all zero) is shown unlit, in its plain colour, fogged but not tone mapped. The tone
// map leaves everything up to 0.8 as it is and rolls brighter light (sun plus a blast) off
// toward white instead of clipping it.
const char* const surface_fs = R"(precision highp float;
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_world;
in vec4 v_shadow;
in vec4 v_color;
uniform vec4 u_color;
uniform sampler2D u_tex;
uniform highp sampler2DShadow u_shadow_map;
uniform float u_shadow_on;
uniform float u_shadow_strength;
uniform float u_shadow_texel;
uniform float u_tiling;
uniform vec3 u_to_light;
uniform vec3 u_light;
uniform float u_ambient;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
uniform float u_exposure;
uniform int u_point_count;
uniform vec4 u_point_pos[4];
uniform vec4 u_point_color[4];
out vec4 o_color;

vec2 world_uv(vec3 n) {
  vec3 a = abs(n);
  vec2 p = a.x > a.y && a.x > a.z ? v_world.zy : (a.y > a.z ? v_world.xz : v_world.xy);
  return p / u_tiling;
}

float sun_visibility(float facing) {
  if (u_shadow_on < 0.5) return 1.0;
  vec3 c = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float bias = u_shadow_texel * (1.0 + 2.0 * (1.0 - facing));
  float d = c.z - bias;
  float lit = texture(u_shadow_map, vec3(c.xy, d));
  return 1.0 - u_shadow_strength * (1.0 - lit);
}

vec3 tone_map(vec3 c) {
  c *= u_exposure;
  vec3 over = max(c - 0.8, 0.0);
  return min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
}

void main() {
  float len = length(v_normal);
  vec2 uv = (u_tiling > 0.0 && len > 1e-4) ? world_uv(v_normal / len) : v_uv;
  vec4 base = u_color * v_color * texture(u_tex, uv);
  vec3 rgb = base.rgb;
  if (len > 1e-4) {
    vec3 n = v_normal / len;
    float facing = max(dot(n, u_to_light), 0.0);
    vec3 lit = vec3(u_ambient) + u_light * facing * (1.0 - u_ambient) * sun_visibility(facing);
    for (int i = 0; i < 4; ++i) {
      if (i >= u_point_count) break;
      vec3 to_point = u_point_pos[i].xyz - v_world;
      float dist = length(to_point);
      float fall = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
      float face = dist > 1e-4 ? max(dot(n, to_point / dist), 0.0) : 1.0;
      lit += u_point_color[i].rgb * (u_point_color[i].a * fall * fall * (0.25 + 0.75 * face));
    }
    rgb = tone_map(rgb * lit);
  }
  float fog = smoothstep(u_fog_range.x, u_fog_range.y, distance(v_world, u_eye));
  o_color = vec4(mix(rgb, u_fog_color, fog), base.a);
}
)";

const char* const shadow_vs = R"(layout(location = 0) in vec3 a_pos;
layout(location = 4) in vec4 a_joints;
layout(location = 5) in vec4 a_weights;
uniform mat4 u_model;
uniform mat4 u_light_view_proj;
uniform int u_bone_count;
uniform mat4 u_bones[32];
void main() {
  vec4 local = vec4(a_pos, 1.0);
  if (u_bone_count > 0)
    local = (u_bones[int(a_joints.x)] * a_weights.x + u_bones[int(a_joints.y)] * a_weights.y +
             u_bones[int(a_joints.z)] * a_weights.z + u_bones[int(a_joints.w)] * a_weights.w) * local;
  gl_Position = u_light_view_proj * (u_model * local);
}
)";

const char* const shadow_fs = R"(precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// One triangle that covers the screen; each pixel looks along its own view ray. The far
// plane's point is linear across the screen before its divide, so the vertices work it out and
// each pixel only divides.
const char* const sky_vs = R"(uniform mat4 u_inverse_view_proj;
out vec4 v_far;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_far = u_inverse_view_proj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Horizon to zenith, a bright sun disc with a glow round it, and the fog colour below the
// horizon so distant ground melts into it.
const char* const sky_fs = R"(precision highp float;
in vec4 v_far;
uniform vec3 u_eye;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_fog_color;
uniform vec3 u_to_light;
uniform vec3 u_light;
out vec4 o_color;
void main() {
  vec3 dir = normalize(v_far.xyz / v_far.w - u_eye);
  float up = dir.y;
  vec3 sky = up >= 0.0 ? mix(u_sky_horizon, u_sky_top, pow(up, 0.55))
                       : mix(u_sky_horizon, u_fog_color, clamp(-up * 8.0, 0.0, 1.0));
  float sun = max(dot(dir, u_to_light), 0.0);
  float sun4 = sun * sun * sun * sun;
  sky += u_light * (pow(sun, 900.0) * 1.5 + sun4 * sun4 * sun4 * 0.25) * step(0.0, up + 0.02);
  o_color = vec4(min(sky, vec3(1.0)), 1.0);
}
)";

}  // namespace engine::world_shaders
