#pragma once
// One frame of the 3D view as plain data: for every enabled camera, in increasing depth, the
// renderers it sees with their world matrices, opaque ones first (near to far) and then the
// transparent ones (far to near, so blending layers them correctly). Building the plan walks
// the scene; drawing it is the backend's job. Pointers in the plan stay valid until the scene
// changes, so a plan is built and drawn in the same frame.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"

namespace engine {

class scene;
class camera;
class renderer;
class point_light;
class game_object;

struct draw_item {
  const mesh* shape = nullptr;
  mat4 model{1};
  engine::color color{1, 1, 1, 1};
  const texture* tex = nullptr;
  float view_depth = 0;       // distance along the camera's view
  bool mirrored = false;      // negative scale: the winding turns over
  float tiling = 0;           // world metres per texture repeat; 0 keeps the mesh uv
  const renderer* source = nullptr;
  std::uint32_t order = 0;    // place in the walk: equal depths keep it
};

struct camera_pass {
  const camera* cam = nullptr;
  vec3 position{0};
  quat rotation{1, 0, 0, 0};
  float field_of_view = 60;
  float near = 0.3f;
  float far = 1000;
  bool orthographic = false;
  float orthographic_size = 5;
  float aspect = 1;
  bool clear = true;
  engine::color clear_color{0, 0, 0, 1};
  float edge_desaturation = 0;  // the camera's: how much colour the view's edges lose
  std::vector<draw_item> opaque;
  std::vector<draw_item> transparent;
};

// A light that falls off with distance (a muzzle flash, a blast), gathered from the active
// "PointLight" components.
struct point_light_info {
  vec3 position{0};
  engine::color color{1, 0.8f, 0.5f, 1};
  float range = 6;
  float intensity = 1;
};

// How the 3D view is lit and what lies behind it: a sun along `direction` (world space,
// pointing from the light into the scene) with its shadows, an even ambient term, up to
// max_points point lights, the sky's gradient, distance fog and the exposure of the tone
// map. An active "Environment" component sets all but the point lights.
struct lighting {
  static constexpr int max_points = 4;
  vec3 direction{0.35f, -0.8f, 0.5f};
  engine::color light{1, 1, 1, 1};
  float ambient = 0.4f;
  bool shadows = true;
  float shadow_distance = 40;  // metres ahead of the camera that the shadow map covers
  float shadow_strength = 0.65f;  // how much of the sun a shadow takes away
  // Without an environment a camera shows its clear colour and nothing is fogged.
  bool sky = false;
  engine::color sky_top{0.30f, 0.50f, 0.84f, 1};
  engine::color sky_horizon{0.80f, 0.87f, 0.95f, 1};
  bool fog = false;
  engine::color fog_color{0.80f, 0.87f, 0.95f, 1};
  float fog_start = 40;
  float fog_end = 220;  // at and past this distance a surface shows the fog colour alone
  float exposure = 1;
  std::array<point_light_info, max_points> points{};
  int point_count = 0;
};

class frame_plan {
 public:
  std::vector<camera_pass> passes;
  engine::lighting lighting;

  // Keeps the storage so that a steady frame allocates little.
  void clear();
  [[nodiscard]] std::size_t item_count() const;

 private:
  friend void build_frame_plan(scene& s, vec2 screen_size, frame_plan& out);
  std::vector<const camera*> cameras_;
  std::vector<const renderer*> renderers_;
  std::vector<const point_light*> lights_;
};

// Makes room for at least `n` in a list the draw keeps from frame to frame (a no-op once it has).
template <class T>
void reserve_for_a_fight(std::vector<T>& v, std::size_t n) {
  if (v.capacity() < n) v.reserve(n);
}

// Fills `out` (cleared first) for a screen of this size in pixels. Textures named by file are
// looked up in the shared texture library; a name that cannot be loaded is reported once in
// the log (error level, naming the file and the renderer's object) and drawn untextured.
void build_frame_plan(scene& s, vec2 screen_size, frame_plan& out);

// The texture a material shows: its runtime texture, else its file through the library. A
// file that cannot be loaded is logged once, naming `owner` (the object whose material it is).
[[nodiscard]] const texture* resolve_texture(const material& m, const game_object* owner);

}  // namespace engine
