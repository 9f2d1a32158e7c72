// OpenGL backend. World space is left-handed with +z forward; OpenGL's eye space looks down -z,
// so the view matrix mirrors z. A mirror keeps what the viewer sees, so the front faces (clockwise
// to the viewer in the world) stay clockwise in window coordinates: glFrontFace(GL_CW).
#include "platform/render/gl_renderer.hpp"


#include <algorithm>
#include <chrono>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/gl_api.hpp"
#include "platform/render/gl_edge_desaturation.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/render/gl_shadow_map.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/shadow_casters.hpp"
#include "platform/render/ui_geometry.hpp"
#include "platform/render/world_shaders.hpp"

namespace engine {

namespace {

// Positions come in pixels from the bottom-left corner and are scaled to OpenGL's -1 to 1 range:
// on a screen 800 wide, x = 0 gives -1 and x = 600 gives 0.5.
const char* const ui_vs = R"(layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const ui_fs = R"(in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() { o_color = v_color * texture(u_tex, v_uv); }
)";


// GL objects die with their context: a resource made under another (or a closed) context is
// stale, and its destructor leaves the GL names alone.
using context_token = std::shared_ptr<int>;

// Owned by the mesh's gpu slot, so it can outlive the renderer. The link to the context is weak
// for that reason: a shared one would keep the token alive and hide that the context has gone.
class gl_mesh final : public gpu_resource {
 public:
  explicit gl_mesh(const context_token& ctx) : ctx_(ctx) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
  }
  ~gl_mesh() override {
    if (ctx_.expired()) return;
    glDeleteBuffers(1, &ebo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
  }
  // An expired token locks to null, which cannot equal a live token, so stale resources and those
  // of another renderer both answer false.
  [[nodiscard]] bool belongs_to(const context_token& ctx) const { return ctx_.lock() == ctx; }
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei index_count = 0;

 private:
  std::weak_ptr<int> ctx_;
};

class gl_texture final : public gpu_resource {
 public:
  explicit gl_texture(const context_token& ctx) : ctx_(ctx) { glGenTextures(1, &name); }
  ~gl_texture() override {
    if (!ctx_.expired()) glDeleteTextures(1, &name);
  }
  [[nodiscard]] bool belongs_to(const context_token& ctx) const { return ctx_.lock() == ctx; }
  GLuint name = 0;

 private:
  std::weak_ptr<int> ctx_;
};

struct mesh_vertex {
  float pos[3];
  float normal[3];
  float uv[2];
};

// A mesh with colours or a skin: the plain vertex, its colour, and its bones and their weights
// (bone indices as floats, which GLSL ES reads as plainly as a desktop does).
struct rich_vertex {
  // Has to stay the first member: point_attributes takes the offsets of position, normal and uv
  // from mesh_vertex for both layouts.
  mesh_vertex plain;
  float color[4];
  float joints[4];
  float weights[4];
};

// Records the layout in the bound vertex array for the bound array buffer, so both must be bound
// before the call. The stride is 32 bytes plain and 80 rich.
void point_attributes(bool rich) {
  const GLsizei stride = rich ? sizeof(rich_vertex) : sizeof(mesh_vertex);
  auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(mesh_vertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(mesh_vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(mesh_vertex, uv)));
  for (GLuint a = 3; a <= 5; ++a) {
    // The same vertex array may have held a rich mesh before. With the array off, an attribute
    // reads its constant value, which for colour is the white set in the constructor.
    if (!rich) {
      glDisableVertexAttribArray(a);
      continue;
    }
    glEnableVertexAttribArray(a);
    // Colour, joints and weights follow one another as four floats each, so attributes 3, 4 and 5
    // start at bytes 32, 48 and 64.
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(rich_vertex, color) + (a - 3) * 4 * sizeof(float)));
  }
}

// The pass the sun's shadows are drawn for: the first perspective one that clears (the
// world's camera; later passes draw hands or a scope over it).
const camera_pass* shadow_pass(const frame_plan& plan) {
  for (const camera_pass& p : plan.passes)
    if (p.clear && !p.orthographic) return &p;
  return nullptr;
}

// Takes world positions to clip space, the product applying from right to left. A point 5 units
// ahead of the camera has z = 5 in view space and -5 after the mirror, which is what glm's
// projections expect.
mat4 view_projection(const camera_pass& p) {
  const mat4 world_to_view = glm::inverse(trs(p.position, p.rotation, vec3{1}));
  const mat4 to_gl_eye = glm::scale(mat4{1}, vec3{1, 1, -1});
  // A near plane of 0 would squash all perspective depths to one value, and equal planes leave no
  // range at all. Far is held a little beyond near: near 1 with far 0.5 gives far 1.001.
  const float near = std::max(p.near, 1e-4f);
  const float far = std::max(p.far, near * 1.001f);
  mat4 proj;
  if (p.orthographic) {
    // The size is half the visible height: size 5 with aspect 2 shows 10 units of height and 20 of
    // width.
    const float h = p.orthographic_size, w = h * p.aspect;
    proj = glm::ortho(-w, w, -h, h, near, far);
  } else {
    proj = glm::perspective(p.field_of_view * deg2rad, p.aspect, near, far);
  }
  return proj * to_gl_eye * world_to_view;
}

// Times the steps of a frame when profiling: each lap waits for the GPU, then adds the time
// since the previous lap to its step.
class step_clock {
 public:
  void start(draw_step_times* into) {
    into_ = into;
    if (!into_) return;
    *into_ = {};
    glFinish();
    last_ = std::chrono::steady_clock::now();
  }
  void lap(double draw_step_times::*step) {
    if (!into_) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    // Added, not assigned: draw_pass laps the same steps in each pass, so two passes of 1.5 and
    // 0.5 ms leave 2.0 in opaque_ms.
    into_->*step += std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
  }

 private:
  draw_step_times* into_ = nullptr;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace

struct gl_renderer::state {
  context_token ctx = std::make_shared<int>(0);
  GLuint mesh_program = 0, ui_program = 0;
  GLint u_model = -1, u_view_proj = -1, u_normal_matrix = -1, u_color = -1, u_to_light = -1,
        u_light = -1, u_ambient = -1, u_mesh_tex = -1;
  struct {
    GLint light_view_proj = -1, shadow_map = -1, shadow_on = -1, shadow_strength = -1, shadow_texel = -1,
          tiling = -1, eye = -1, fog_color = -1, fog_range = -1, exposure = -1, point_count = -1, point_pos = -1,
          point_color = -1;
  } u_world;
  GLuint shadow_program = 0, sky_program = 0, empty_vao = 0;
  GLint u_shadow_model = -1, u_shadow_light_view_proj = -1;
  // The bone palette of the surface and the shadow programs, and whether one is set now.
  GLint u_bone_count = -1, u_bones = -1, u_shadow_bone_count = -1, u_shadow_bones = -1;
  bool palette_set = false, shadow_palette_set = false;
  struct {
    GLint inverse_view_proj = -1, eye = -1, sky_top = -1, sky_horizon = -1, fog_color = -1, to_light = -1,
          light = -1;
  } u_sky;
  std::unique_ptr<gl_shadow_map> shadows;
  std::unique_ptr<gl_edge_desaturation> edges = std::make_unique<gl_edge_desaturation>();
  shadow_casters casters;
  // Written by draw_shadow_map and read by set_world_uniforms. Without shadows it keeps an earlier
  // frame's value, while shadows_drawn sends shadow_on as 0.
  mat4 light_view_proj{1};
  bool shadows_drawn = false;
  bool live_shadows = false;  // something moving was drawn over the baked map this frame
  GLint u_screen = -1, u_ui_tex = -1;
  GLuint ui_vao = 0, ui_vbo = 0;
  GLuint white = 0;
  GLuint fbo = 0, color_rb = 0, depth_rb = 0;
  int width = 0, height = 0;
  bool has_frame = false;
  ui_geometry ui;
  step_clock clock;
  std::vector<mesh_vertex> scratch;
  std::vector<rich_vertex> rich_scratch;

  void resize_target(int w, int h);
  GLuint bind_texture(const texture* t, draw_counters& c);
  static void upload_whole(const texture& t);
  static void upload_part(const texture& t, pixel_region part);
  const gl_mesh& bind_mesh(const mesh& m, draw_counters& c);
  void upload_vertices(const mesh& m);
  static bool set_palette(const draw_item& item, GLint count, GLint bones, bool& set);
  static inline const mat4 identity{1};
  void draw_pass(const camera_pass& pass, const lighting& light, draw_counters& c);
  void draw_shadow_map(const camera_pass& pass, const lighting& light, draw_counters& c);
  void draw_casters(const std::vector<const draw_item*>& items, draw_counters& c);
  void draw_sky(const camera_pass& pass, const mat4& view_proj, const lighting& light);
  void set_world_uniforms(const camera_pass& pass, const lighting& light);
  void draw_items(const std::vector<draw_item>& items, draw_counters& c);
  void draw_ui(const ui_draw_list& list, draw_counters& c);
};

gl_renderer::gl_renderer() : s_(std::make_unique<state>()) {
  state& s = *s_;
  s.mesh_program = link_gl_program(world_shaders::surface_vs, world_shaders::surface_fs, "mesh");
  s.shadow_program = link_gl_program(world_shaders::shadow_vs, world_shaders::shadow_fs, "shadow");
  s.sky_program = link_gl_program(world_shaders::sky_vs, world_shaders::sky_fs, "sky");
  s.ui_program = link_gl_program(ui_vs, ui_fs, "UI");
  s.u_model = glGetUniformLocation(s.mesh_program, "u_model");
  s.u_view_proj = glGetUniformLocation(s.mesh_program, "u_view_proj");
  s.u_normal_matrix = glGetUniformLocation(s.mesh_program, "u_normal_matrix");
  s.u_color = glGetUniformLocation(s.mesh_program, "u_color");
  s.u_to_light = glGetUniformLocation(s.mesh_program, "u_to_light");
  s.u_light = glGetUniformLocation(s.mesh_program, "u_light");
  s.u_ambient = glGetUniformLocation(s.mesh_program, "u_ambient");
  s.u_mesh_tex = glGetUniformLocation(s.mesh_program, "u_tex");
  auto world = [&](const char* name) { return glGetUniformLocation(s.mesh_program, name); };
  // The values fill the struct by position, so the names must follow the order of its fields; a
  // swap would still compile. The same goes for u_sky below.
  s.u_world = {world("u_light_view_proj"), world("u_shadow_map"), world("u_shadow_on"), world("u_shadow_strength"),
               world("u_shadow_texel"), world("u_tiling"), world("u_eye"), world("u_fog_color"),
               world("u_fog_range"), world("u_exposure"), world("u_point_count"), world("u_point_pos"),
               world("u_point_color")};
  s.u_shadow_model = glGetUniformLocation(s.shadow_program, "u_model");
  s.u_shadow_light_view_proj = glGetUniformLocation(s.shadow_program, "u_light_view_proj");
  s.u_bone_count = glGetUniformLocation(s.mesh_program, "u_bone_count");
  s.u_bones = glGetUniformLocation(s.mesh_program, "u_bones");
  s.u_shadow_bone_count = glGetUniformLocation(s.shadow_program, "u_bone_count");
  s.u_shadow_bones = glGetUniformLocation(s.shadow_program, "u_bones");
  // A mesh without colours reads this constant: white leaves the material's colour as it is.
  glVertexAttrib4f(3, 1, 1, 1, 1);
  auto sky = [&](const char* name) { return glGetUniformLocation(s.sky_program, name); };
  s.u_sky = {sky("u_inverse_view_proj"), sky("u_eye"), sky("u_sky_top"), sky("u_sky_horizon"),
             sky("u_fog_color"), sky("u_to_light"), sky("u_light")};
  // draw_sky draws with no vertex attributes, yet the core profile requires some vertex array to
  // be bound. The edge pass is handed this one too.
  glGenVertexArrays(1, &s.empty_vao);
  s.shadows = std::make_unique<gl_shadow_map>();
  s.u_screen = glGetUniformLocation(s.ui_program, "u_screen");
  s.u_ui_tex = glGetUniformLocation(s.ui_program, "u_tex");

  glGenVertexArrays(1, &s.ui_vao);
  glGenBuffers(1, &s.ui_vbo);
  // The vertex array remembers the buffer behind each pointer, so draw_ui can refill ui_vbo
  // without describing the layout again.
  glBindVertexArray(s.ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.ui_vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ui_vertex), reinterpret_cast<void*>(offsetof(ui_vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ui_vertex), reinterpret_cast<void*>(offsetof(ui_vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ui_vertex), reinterpret_cast<void*>(offsetof(ui_vertex, color)));
  glBindVertexArray(0);

  const unsigned char white_px[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white_px);
  // The default minifying filter wants mipmaps, and a texture without them would be incomplete and
  // read as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenFramebuffers(1, &s.fbo);
  glGenRenderbuffers(1, &s.color_rb);
  glGenRenderbuffers(1, &s.depth_rb);
}

// The context must still be current. The token lives until s_ goes after this body, and from then
// on surviving meshes and textures see it as expired.
gl_renderer::~gl_renderer() {
  state& s = *s_;
  glDeleteRenderbuffers(1, &s.depth_rb);
  glDeleteRenderbuffers(1, &s.color_rb);
  glDeleteFramebuffers(1, &s.fbo);
  glDeleteTextures(1, &s.white);
  glDeleteBuffers(1, &s.ui_vbo);
  glDeleteVertexArrays(1, &s.ui_vao);
  s.shadows.reset();
  s.edges.reset();
  glDeleteVertexArrays(1, &s.empty_vao);
  glDeleteProgram(s.sky_program);
  glDeleteProgram(s.shadow_program);
  glDeleteProgram(s.ui_program);
  glDeleteProgram(s.mesh_program);
}

std::string gl_renderer::renderer_name() const {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(r ? r : "?") + " (" + (v ? v : "?") + ")";
}

void gl_renderer::state::resize_target(int w, int h) {
  if (w == width && h == height) return;
  glBindRenderbuffer(GL_RENDERBUFFER, color_rb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_rb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_rb);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("OpenGL: the " + std::to_string(w) + " x " + std::to_string(h) +
                             " frame target is incomplete (status " + std::to_string(status) + ")");
  width = w;
  height = h;
}

// Binds to whichever texture unit is active, so callers keep unit 0 active. The GL texture is made
// at first use and kept in the texture object; comparing revisions spares unchanged pixels another
// upload.
GLuint gl_renderer::state::bind_texture(const texture* t, draw_counters& c) {
  if (!t || t->width() == 0 || t->height() == 0) {
    glBindTexture(GL_TEXTURE_2D, white);
    return white;
  }
  auto* res = dynamic_cast<gl_texture*>(t->gpu.resource.get());
  if (!res || !res->belongs_to(ctx)) {
    t->gpu.resource = std::make_unique<gl_texture>(ctx);
    t->gpu.uploaded_revision = 0;
    res = static_cast<gl_texture*>(t->gpu.resource.get());
  }
  glBindTexture(GL_TEXTURE_2D, res->name);
  if (t->gpu.uploaded_revision != t->revision()) {
    const pixel_region part = t->changed_since(t->gpu.uploaded_revision);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A full-size change goes to upload_whole, which allocates the storage; upload_part writes
    // into storage that must already be there.
    if (part == pixel_region{0, 0, t->width(), t->height()}) {
      upload_whole(*t);
    } else if (!part.empty()) {
      upload_part(*t, part);
    }
    if (!part.empty()) {
      ++c.uploads;
      c.texels += static_cast<std::int64_t>(part.width()) * part.height();
    }
    t->gpu.uploaded_revision = t->revision();
    t->uploaded();
  }
  return res->name;
}

// Needs the texture bound. Filter and wrap are set here and not in upload_part, so a change to
// them takes effect with the next whole upload.
void gl_renderer::state::upload_whole(const texture& t) {
  // Row 0 is the bottom row both in texture and in OpenGL.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t.pixels32().data());
  const GLint filter = t.filter == texture_filter::point ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = t.wrap == texture_wrap::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  // A mipmapped filter on a texture without smaller levels would make it incomplete, so the plain
  // filter stays unless the levels are generated.
  GLint min_filter = filter;
  if (t.mipmaps) {
    // Far surfaces read the smaller pictures instead of shimmering.
    glGenerateMipmap(GL_TEXTURE_2D);
    min_filter = t.filter == texture_filter::point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void gl_renderer::state::upload_part(const texture& t, pixel_region part) {
  // The rectangle is read straight out of the whole picture's rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
  // The skips move the start to the region's corner: in a picture 64 wide, x0 = 10 and y0 = 4
  // start at pixel 4 * 64 + 10 = 266.
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, part.x0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, part.y0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, part.x0, part.y0, part.width(), part.height(), GL_RGBA,
                  GL_UNSIGNED_BYTE, t.pixels32().data());
  if (t.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  // Unpack settings belong to the context, not the texture; left in place they would shift where
  // the next upload_whole reads its pixels.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

// Leaves the mesh's vertex array bound, ready for glDrawElements. The returned reference points
// into the mesh's gpu slot and holds until that resource is replaced.
const gl_mesh& gl_renderer::state::bind_mesh(const mesh& m, draw_counters& c) {
  auto* res = dynamic_cast<gl_mesh*>(m.gpu.resource.get());
  if (!res || !res->belongs_to(ctx)) {
    m.gpu.resource = std::make_unique<gl_mesh>(ctx);
    m.gpu.uploaded_revision = 0;
    res = static_cast<gl_mesh*>(m.gpu.resource.get());
  }
  glBindVertexArray(res->vao);
  if (m.gpu.uploaded_revision == m.revision()) return *res;

  glBindBuffer(GL_ARRAY_BUFFER, res->vbo);
  upload_vertices(m);
  // The index buffer binding is stored in the vertex array, so this has to happen while res->vao
  // is bound; later draws then need the vertex array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, res->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles().size() * sizeof(std::uint32_t)),
               m.triangles().data(), GL_STATIC_DRAW);
  res->index_count = static_cast<GLsizei>(m.triangles().size());
  m.gpu.uploaded_revision = m.revision();
  ++c.uploads;
  return *res;
}

// Fills the bound vertex buffer (the caller binds the mesh's buffer) and points the attributes
// at it.
void gl_renderer::state::upload_vertices(const mesh& m) {
  // The positions set the vertex count. The other arrays are read at the same index without a
  // check, so each one in use must be at least as long.
  const auto& pos = m.vertices();
  const auto& nrm = m.normals();
  const auto& uv = m.uv();
  scratch.resize(pos.size());
  for (std::size_t i = 0; i < pos.size(); ++i) {
    const vec3 n = nrm.empty() ? vec3{0} : nrm[i];
    const vec2 t = uv.empty() ? vec2{0} : uv[i];
    scratch[i] = {{pos[i].x, pos[i].y, pos[i].z}, {n.x, n.y, n.z}, {t.x, t.y}};
  }
  const bool rich = m.skinned() || !m.colors().empty();
  if (!rich) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(mesh_vertex)), scratch.data(),
                 GL_STATIC_DRAW);
    point_attributes(false);
    return;
  }
  rich_scratch.resize(pos.size());
  for (std::size_t i = 0; i < pos.size(); ++i) {
    rich_vertex& v = rich_scratch[i];
    v.plain = scratch[i];
    const vec4 c = m.colors().empty() ? vec4{1} : m.colors()[i];
    const vec4 w = m.skinned() ? m.weights()[i] : vec4{0};
    const vertex_joints j = m.skinned() ? m.joints()[i] : vertex_joints{};
    for (int k = 0; k < 4; ++k) {
      v.color[k] = c[k];
      v.joints[k] = static_cast<float>(j.bone[k]);
      v.weights[k] = w[k];
    }
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rich_scratch.size() * sizeof(rich_vertex)),
               rich_scratch.data(), GL_STATIC_DRAW);
  point_attributes(true);
}

// The item's bone palette into the bound program, true if it has one; a plain item after a
// skinned one turns the palette off.
bool gl_renderer::state::set_palette(const draw_item& item, GLint count, GLint bones, bool& set) {
  // The locations must belong to the program now in use, and the flag must be that program's own.
  // A palette needs both a source and a skinned shape.
  const std::span<const mat4> palette =
      item.source && item.shape->skinned() ? item.source->bone_palette() : std::span<const mat4>{};
  if (palette.empty()) {
    // Sent only when a palette was on, so a run of plain items costs no call. This relies on the
    // caller zeroing the count and the flag together beforehand.
    if (set) glUniform1i(count, 0);
    set = false;
    return false;
  }
  glUniformMatrix4fv(bones, static_cast<GLsizei>(palette.size()), GL_FALSE, glm::value_ptr(palette.front()));
  glUniform1i(count, static_cast<GLint>(palette.size()));
  set = true;
  return true;
}

void gl_renderer::state::draw_items(const std::vector<draw_item>& items, draw_counters& c) {
  bool mirrored = false;
  glFrontFace(GL_CW);
  for (const draw_item& item : items) {
    // A mirrored model reverses the winding of its triangles, so culling would drop the visible
    // side. The state changes only where the flag differs from the previous item's.
    if (item.mirrored != mirrored) {
      mirrored = item.mirrored;
      glFrontFace(mirrored ? GL_CCW : GL_CW);
    }
    const gl_mesh& gm = bind_mesh(*item.shape, c);
    bind_texture(item.tex, c);
    // A skinned body's palette carries its vertices into the world itself.
    const mat4& model = set_palette(item, u_bone_count, u_bones, palette_set) ? identity : item.model;
    // The inverse transpose keeps normals perpendicular under uneven scale: a model stretched by 2
    // along x has the x of its normals halved. A scale of zero has no inverse.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(u_model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(u_normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    glUniform4f(u_color, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform1f(u_world.tiling, item.tiling);
    glDrawElements(GL_TRIANGLES, gm.index_count, GL_UNSIGNED_INT, nullptr);
    ++c.draw_calls;
    c.triangles += gm.index_count / 3;
  }
  glFrontFace(GL_CW);
}

// Draws one camera over what earlier passes left: opaque items, then sky, then transparent ones.
// The camera's uniforms are sent anew for each pass.
void gl_renderer::state::draw_pass(const camera_pass& pass, const lighting& light, draw_counters& c) {
  const mat4 vp = view_projection(pass);
  if (pass.clear) {
    glClearColor(pass.clear_color.r, pass.clear_color.g, pass.clear_color.b, pass.clear_color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Colour stays but depth goes, so this pass draws in front of the earlier ones. glClear obeys
    // the depth mask, which has to be on here.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glUseProgram(mesh_program);
  glUniformMatrix4fv(u_view_proj, 1, GL_FALSE, glm::value_ptr(vp));
  // The uniform outlives the pass inside the program, so it is brought into line with the flag
  // set_palette goes by.
  glUniform1i(u_bone_count, 0);
  palette_set = false;
  set_world_uniforms(pass, light);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  draw_items(pass.opaque, c);
  clock.lap(&draw_step_times::opaque_ms);
  // After the opaque items, at the far plane: only the pixels they left bare are shaded.
  if (pass.clear && light.sky && !pass.orthographic) {
    draw_sky(pass, vp, light);
    // draw_sky leaves its own program in use. Uniforms stay with their program, so binding it
    // again is enough.
    glUseProgram(mesh_program);
    clock.lap(&draw_step_times::sky_ms);
  }

  glEnable(GL_BLEND);
  // Alpha gets its own factors so it adds up as coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5
  // = 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent items are tested against depth but do not write it, or a near pane drawn first
  // would hide one behind it.
  glDepthMask(GL_FALSE);
  draw_items(pass.transparent, c);
  // Turned on again before the next pass, whose depth clear would otherwise do nothing.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  clock.lap(&draw_step_times::transparent_ms);
}

// Writes to the program in use, which must be mesh_program, and must run after draw_shadow_map,
// whose matrix and flags it passes on.
void gl_renderer::state::set_world_uniforms(const camera_pass& pass, const lighting& light) {
  // The direction is the way the light travels, so it is negated to point at the light. Its length
  // does not matter, but a zero vector cannot be normalised.
  const vec3 to_light = -glm::normalize(light.direction);
  glUniform3f(u_to_light, to_light.x, to_light.y, to_light.z);
  glUniform3f(u_light, light.light.r, light.light.g, light.light.b);
  glUniform1f(u_ambient, light.ambient);
  glUniform1i(u_mesh_tex, 0);
  glUniform1i(u_world.shadow_map, 1);
  shadows->bind_for_sampling(1, live_shadows);
  glUniform1f(u_world.shadow_on, shadows_drawn ? 1.0f : 0.0f);
  glUniform1f(u_world.shadow_strength, light.shadow_strength);
  glUniform1f(u_world.shadow_texel, 1.0f / static_cast<float>(gl_shadow_map::size));
  glUniformMatrix4fv(u_world.light_view_proj, 1, GL_FALSE, glm::value_ptr(light_view_proj));
  glUniform3f(u_world.eye, pass.position.x, pass.position.y, pass.position.z);
  glUniform3f(u_world.fog_color, light.fog_color.r, light.fog_color.g, light.fog_color.b);
  // No fog: a range no surface reaches.
  if (light.fog)
    glUniform2f(u_world.fog_range, light.fog_start, light.fog_end);
  else
    glUniform2f(u_world.fog_range, 1e30f, 2e30f);
  glUniform1f(u_world.exposure, light.exposure);
  glUniform1i(u_world.point_count, light.point_count);
  // Unused slots stay zero, and the whole arrays are sent. point_count must not pass max_points,
  // since the loop below writes at 4 * i.
  float pos[4 * lighting::max_points] = {};
  float col[4 * lighting::max_points] = {};
  for (int i = 0; i < light.point_count; ++i) {
    const point_light_info& p = light.points[static_cast<std::size_t>(i)];
    // Each light fills two vec4s: position with range, and colour with intensity. The light at
    // index 2 starts at float 8 in both arrays.
    const float v[8] = {p.position.x, p.position.y, p.position.z, p.range, p.color.r, p.color.g, p.color.b, p.intensity};
    std::copy(v, v + 4, pos + 4 * i);
    std::copy(v + 4, v + 8, col + 4 * i);
  }
  glUniform4fv(u_world.point_pos, lighting::max_points, pos);
  glUniform4fv(u_world.point_color, lighting::max_points, col);
  // bind_texture binds to the active unit; with unit 1 left active, item pictures would replace
  // the shadow map.
  glActiveTexture(GL_TEXTURE0);
}

void gl_renderer::state::draw_shadow_map(const camera_pass& pass, const lighting& light, draw_counters& c) {
  light_view_proj = gl_shadow_map::light_view_projection(light, pass.position, rotate(pass.rotation, axis::forward));
  casters.update(pass.opaque, light_view_proj);
  shadows_drawn = true;
  live_shadows = !casters.moving().empty();
  // With nothing to rebake and nothing moving, the baked map is used as it stands; shadows_drawn
  // is already true, so surfaces still sample it.
  if (!casters.rebake() && !live_shadows) return;
  glUseProgram(shadow_program);
  glUniformMatrix4fv(u_shadow_light_view_proj, 1, GL_FALSE, glm::value_ptr(light_view_proj));
  glUniform1i(u_shadow_bone_count, 0);
  shadow_palette_set = false;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides cast: flat props (a plane, a quad) throw shadows too; the offset keeps a
  // surface from shadowing itself.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The offset is 1.5 times the triangle's depth slope plus 3 of the smallest depth steps, so
  // steep surfaces are pushed back further.
  glPolygonOffset(1.5f, 3.0f);
  if (casters.rebake()) {
    shadows->begin_baked();
    draw_casters(casters.baked(), c);
  }
  if (live_shadows) {
    shadows->begin_live();
    draw_casters(casters.moving(), c);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

void gl_renderer::state::draw_casters(const std::vector<const draw_item*>& items, draw_counters& c) {
  for (const draw_item* item : items) {
    const gl_mesh& gm = bind_mesh(*item->shape, c);
    const bool skinned = set_palette(*item, u_shadow_bone_count, u_shadow_bones, shadow_palette_set);
    glUniformMatrix4fv(u_shadow_model, 1, GL_FALSE, glm::value_ptr(skinned ? identity : item->model));
    glDrawElements(GL_TRIANGLES, gm.index_count, GL_UNSIGNED_INT, nullptr);
    ++c.draw_calls;
    // Shadow draws count in draw_calls too, so shadow_draws is a share of that number and not an
    // addition to it.
    ++c.shadow_draws;
    c.triangles += gm.index_count / 3;
  }
}

void gl_renderer::state::draw_sky(const camera_pass& pass, const mat4& view_proj, const lighting& light) {
  glEnable(GL_DEPTH_TEST);
  // Depth is cleared to 1 and the sky lies exactly at 1, so GL_LESS would reject it everywhere;
  // equal has to pass.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(sky_program);
  const mat4 inverse = glm::inverse(view_proj);
  glUniformMatrix4fv(u_sky.inverse_view_proj, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3f(u_sky.eye, pass.position.x, pass.position.y, pass.position.z);
  glUniform3f(u_sky.sky_top, light.sky_top.r, light.sky_top.g, light.sky_top.b);
  glUniform3f(u_sky.sky_horizon, light.sky_horizon.r, light.sky_horizon.g, light.sky_horizon.b);
  glUniform3f(u_sky.fog_color, light.fog_color.r, light.fog_color.g, light.fog_color.b);
  const vec3 to_light = -glm::normalize(light.direction);
  glUniform3f(u_sky.to_light, to_light.x, to_light.y, to_light.z);
  glUniform3f(u_sky.light, light.light.r, light.light.g, light.light.b);
  glBindVertexArray(empty_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

void gl_renderer::state::draw_ui(const ui_draw_list& list, draw_counters& c) {
  ui.build(list);
  if (ui.vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_program);
  glUniform2f(u_screen, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(u_ui_tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(ui_vertex)), ui.vertices.data(),
               GL_STREAM_DRAW);
  for (const ui_batch& b : ui.batches) {
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // The clip is cut to whole pixels, so x = 10.7 becomes 10. A negative size would be a GL
      // error, so it is held at 0, which lets nothing through.
      glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y), static_cast<GLsizei>(std::max(0.0f, b.clip.w)),
                static_cast<GLsizei>(std::max(0.0f, b.clip.h)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    bind_texture(b.tex, c);
    glBindVertexArray(ui_vao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++c.draw_calls;
    c.triangles += static_cast<int>(b.count / 3);
  }
  // The scissor also cuts glClear and glBlitFramebuffer, so leaving it on would clip what present
  // puts in the window.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Draws a whole frame into the offscreen target in a fixed order: shadow map, camera passes, edge
// pass, UI. The window gets it when present copies the result.
void gl_renderer::draw(const frame_plan& plan, const ui_draw_list& ui, int width, int height) {
  counters_ = {};
  state& s = *s_;
  // A minimised window can report 0 by 0, and a renderbuffer of no size makes the framebuffer
  // incomplete, so the least is 1 by 1.
  s.resize_target(std::max(1, width), std::max(1, height));
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glViewport(0, 0, s.width, s.height);
  // glClear obeys the scissor and the depth mask, so both are reset before the clears whatever
  // state they were left in.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  s.clock.start(step_timing_ ? &step_times_ : nullptr);
  // Cleared each frame, so a frame without shadows does not sample the map and matrix of an
  // earlier one.
  s.shadows_drawn = false;
  if (const camera_pass* lit = shadow_pass(plan); lit && plan.lighting.shadows) {
    s.draw_shadow_map(*lit, plan.lighting, counters_);
    // Shadow drawing may have moved the target and the viewport to the map, so both are put back.
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.width, s.height);
    s.clock.lap(&draw_step_times::shadow_ms);
  }
  float edge_desaturation = 0;
  for (const camera_pass& pass : plan.passes) {
    s.draw_pass(pass, plan.lighting, counters_);
    // The strongest pass wins and the effect runs once: passes asking for 0.2 and 0.6 give 0.6,
    // not 0.8.
    edge_desaturation = std::max(edge_desaturation, pass.edge_desaturation);
  }
  // Over the whole 3D view, hands and scope included, and under the UI, which stays readable.
  if (edge_desaturation > 0) s.edges->apply(s.fbo, s.width, s.height, edge_desaturation, s.empty_vao);
  s.draw_ui(ui, counters_);
  s.clock.lap(&draw_step_times::ui_ms);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  s.has_frame = true;
}

// Stretches the frame over the window, whatever the two shapes are. Until draw has run once it
// does nothing. Swapping the window's buffers is not done here.
void gl_renderer::present(int window_w, int window_h) {
  state& s = *s_;
  if (!s.has_frame) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, window_w, window_h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, window_w, window_h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  s.clock.lap(&draw_step_times::present_ms);
}

// Copies the last drawn frame, not the window, so present need not have run. Before the first
// frame it returns false and leaves out untouched.
bool gl_renderer::read_pixels(texture& out) {
  state& s = *s_;
  if (!s.has_frame) return false;
  out.resize(s.width, s.height);
  std::vector<color32> px(static_cast<std::size_t>(s.width) * s.height);
  // Without a full finish Mesa's software rasteriser now and then hands back the frame
  // before the last one (seen about once in six runs of the screenshot tests).
  glFinish();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Rows arrive bottom first, which is the row order of texture, so no flip is needed.
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  out.set_pixels32(px);
  out.apply();
  return true;
}

void gl_renderer::finish() { glFinish(); }

}  // namespace engine
