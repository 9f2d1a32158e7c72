#include "platform/render/draw_plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/diag/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/environment.hpp"
#include "platform/render/point_light.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {

// Depth, then walk order: a strict order, so sorting by it is stable without a scratch buffer.
bool nearer_first(const draw_item& a, const draw_item& b) {
  if (a.view_depth != b.view_depth) return a.view_depth < b.view_depth;
  return a.order < b.order;
}
bool farther_first(const draw_item& a, const draw_item& b) {
  if (a.view_depth != b.view_depth) return a.view_depth > b.view_depth;
  return a.order < b.order;
}

bool visible(const renderer& r) {
  return r.enabled() && r.object().active_in_hierarchy() && !r.destroy_pending();
}

camera_pass& start_pass(frame_plan& out, std::size_t index, const camera& c, float aspect) {
  if (out.passes.size() <= index) out.passes.emplace_back();
  camera_pass& p = out.passes[index];
  const transform& t = c.get_transform();
  p.cam = &c;
  p.position = t.position();
  p.rotation = t.rotation() * c.view_offset;
  p.field_of_view = c.field_of_view;
  p.near = c.near;
  p.far = c.far;
  p.orthographic = c.orthographic;
  p.orthographic_size = c.orthographic_size;
  p.aspect = aspect;
  p.clear = c.clear;
  p.clear_color = c.clear_color;
  p.edge_desaturation = c.edge_desaturation;
  p.opaque.clear();
  p.transparent.clear();
  reserve_for_a_fight(p.opaque, 512);
  reserve_for_a_fight(p.transparent, 256);
  return p;
}

float determinant3(const mat4& m) { return glm::determinant(glm::mat3(m)); }

// The nearest point lights to the viewer, up to the lighting's slots.
void gather_point_lights(std::vector<const point_light*>& lights, vec3 viewer, lighting& out) {
  auto nearer = [&](const point_light* a, const point_light* b) {
    return distance(a->get_transform().position(), viewer) < distance(b->get_transform().position(), viewer);
  };
  const auto n = std::min<std::size_t>(lights.size(), lighting::max_points);
  std::partial_sort(lights.begin(), lights.begin() + static_cast<std::ptrdiff_t>(n), lights.end(), nearer);
  out.point_count = static_cast<int>(n);
  for (std::size_t i = 0; i < n; ++i)
    out.points[i] = {lights[i]->get_transform().position(), lights[i]->color, std::max(0.01f, lights[i]->range),
                     lights[i]->intensity};
}
}  // namespace

void frame_plan::clear() {
  for (camera_pass& p : passes) {
    p.opaque.clear();
    p.transparent.clear();
  }
  passes.clear();
}

std::size_t frame_plan::item_count() const {
  std::size_t n = 0;
  for (const camera_pass& p : passes) n += p.opaque.size() + p.transparent.size();
  return n;
}

const texture* resolve_texture(const material& m, const game_object* owner) {
  if (m.runtime_texture) return m.runtime_texture.get();
  if (m.texture_file.empty()) return nullptr;
  static std::set<std::string, std::less<>> reported;
  std::string error;
  auto t = texture_library::shared().find(m.texture_file, &error,
                                          owner ? owner->scene_ref().services().assets : nullptr);
  if (!t && reported.insert(m.texture_file).second)
    log::error((owner ? owner->path() : std::string("a material")) + ": " + error + "; drawn without it");
  return t.get();
}

void build_frame_plan(scene& s, vec2 screen_size, frame_plan& out) {
  // Keep the pass vectors' storage: clear items, then reuse the slots.
  for (camera_pass& p : out.passes) {
    p.opaque.clear();
    p.transparent.clear();
  }
  // One walk over the live objects finds the cameras and what they may show.
  std::vector<const camera*>& cams = out.cameras_;
  std::vector<const renderer*>& renderers = out.renderers_;
  std::vector<const point_light*>& lights = out.lights_;
  cams.clear();
  renderers.clear();
  lights.clear();
  // Room for a fight's worth from the first frame, so spawned bullets, marks and bits climbing
  // to a new count do not regrow the lists.
  reserve_for_a_fight(renderers, 1024);
  reserve_for_a_fight(lights, 32);
  const environment* env = nullptr;
  s.for_each_object([&](game_object& o) {
    if (!o.active_in_hierarchy()) return;
    for (const auto& c : o.components()) {
      if (auto* r = dynamic_cast<const renderer*>(c.get())) {
        if (visible(*r)) renderers.push_back(r);
      } else if (auto* cam = dynamic_cast<const camera*>(c.get())) {
        if (cam->enabled() && !cam->destroy_pending()) cams.push_back(cam);
      } else if (auto* light = dynamic_cast<const point_light*>(c.get())) {
        if (light->enabled() && !light->destroy_pending()) lights.push_back(light);
      } else if (auto* e = dynamic_cast<const environment*>(c.get())) {
        if (e->enabled() && !e->destroy_pending()) env = e;
      }
    }
  });
  if (env) env->apply(out.lighting);
  // Stable by depth without a sort's scratch buffer: there are only a few cameras.
  for (std::size_t i = 1; i < cams.size(); ++i)
    for (std::size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j) std::swap(cams[j], cams[j - 1]);
  gather_point_lights(lights, cams.empty() ? vec3{0} : cams.front()->get_transform().position(), out.lighting);

  const float aspect = screen_size.y > 0 ? screen_size.x / screen_size.y : 1.0f;
  for (std::size_t i = 0; i < cams.size(); ++i) {
    camera_pass& pass = start_pass(out, i, *cams[i], aspect);
    const vec3 forward = rotate(pass.rotation, axis::forward);
    for (const renderer* r : renderers) {
      auto m = r->drawn_mesh();
      if (!m || m->triangles().empty()) continue;
      const material& mat = r->material();
      draw_item item;
      item.shape = m.get();
      item.model = r->get_transform().local_to_world();
      item.color = mat.color;
      item.tex = resolve_texture(mat, &r->object());
      item.view_depth = glm::dot(transform_point(item.model, m->bounds().center) - pass.position, forward);
      // A broken pose (not a number) sorts last rather than breaking the sort's order.
      if (std::isnan(item.view_depth)) item.view_depth = std::numeric_limits<float>::infinity();
      item.mirrored = determinant3(item.model) < 0;
      item.tiling = mat.tiling;
      item.source = r;
      auto& list = mat.transparent ? pass.transparent : pass.opaque;
      item.order = std::uint32_t(list.size());
      list.push_back(item);
    }
    // Ties broken by walk order give what a stable sort gives, with no scratch buffer.
    std::sort(pass.opaque.begin(), pass.opaque.end(), nearer_first);
    std::sort(pass.transparent.begin(), pass.transparent.end(), farther_first);
  }
  out.passes.resize(cams.size());
}

}  // namespace engine
