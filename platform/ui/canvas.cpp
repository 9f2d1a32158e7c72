#include "platform/ui/canvas.hpp"

#include <array>
#include <cmath>

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

namespace {
constexpr std::array<std::string_view, 2> scale_mode_names{"ConstantPixelSize", "ScaleWithScreenSize"};
}

std::span<const std::string_view> enum_names(canvas_scale_mode) { return scale_mode_names; }

void canvas::fields(field_visitor& v) {
  field(v, "uiScaleMode", scale_mode);
  field(v, "referenceResolution", reference_resolution);
  field(v, "matchWidthOrHeight", match_width_or_height);
  field(v, "scaleFactor", scale_factor);
  field(v, "sortingOrder", sorting_order);
}

void canvas::on_created() {
  // A scene with UI gets its UI system without wiring.
  ui_system& ui = ui_system::of(scene_ref());
  ui.add_canvas(*this);
  // Shown for the first time mid-game, the canvas is placed before its elements lay out.
  if (ui.screen_size().x > 0 && is_root()) fit_to_screen(ui.screen_size());
}

void canvas::on_destroyed() {
  if (auto* ui = scene_ref().system<ui_system>()) ui->remove_canvas(*this);
}

float canvas::scale_for(vec2 screen) const {
  if (scale_mode == canvas_scale_mode::constant_pixel_size) return scale_factor > 0 ? scale_factor : 1;
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // Blending in log space keeps a screen twice as wide and half as tall at scale 1 for 0.5.
  const float log_w = std::log2(screen.x / reference_resolution.x);
  const float log_h = std::log2(screen.y / reference_resolution.y);
  const float m = clamp01(match_width_or_height);
  return std::exp2(log_w + (log_h - log_w) * m);
}

bool canvas::is_root() const {
  for (transform* t = get_transform().parent(); t; t = t->parent())
    if (t->object().get_component<canvas>()) return false;
  return true;
}

void canvas::fit_to_screen(vec2 screen) {
  scale_ = scale_for(screen);
  size_ = screen / scale_;
  transform& t = get_transform();
  const vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
  if (t.position() != centre) t.set_position(centre);
  vec3 parent_scale{1};
  if (transform* p = t.parent()) parent_scale = p->lossy_scale();
  const vec3 local = vec3(scale_) / parent_scale;
  if (t.local_scale() != local) t.set_local_scale(local);
}

}  // namespace engine
