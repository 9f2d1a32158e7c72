#pragma once
// A screen-space canvas: the root of a UI tree. Its children are laid out in canvas units
// (the reference resolution); the canvas scales them to the screen so that a world position
// under it is a screen position in pixels, origin bottom-left.

#include <span>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {

enum class canvas_scale_mode { constant_pixel_size, scale_with_screen_size };
[[nodiscard]] std::span<const std::string_view> enum_names(canvas_scale_mode);

class canvas : public behaviour<canvas> {
 public:
  static constexpr std::string_view component_name = "Canvas";

  canvas_scale_mode scale_mode = canvas_scale_mode::scale_with_screen_size;
  vec2 reference_resolution{720, 1280};
  // With scale_with_screen_size: 0 follows the width, 1 the height, between them a blend.
  float match_width_or_height = 0.5f;
  // With constant_pixel_size: canvas units per pixel are 1 / scale_factor.
  float scale_factor = 1;
  // Higher draws later (on top) and is hit first; equal orders keep scene order.
  int sorting_order = 0;

  void fields(field_visitor& v) override;
  void on_created() override;
  void on_destroyed() override;

  // Pixels per canvas unit for a screen of this size.
  [[nodiscard]] float scale_for(vec2 screen_size) const;
  // The canvas rect in canvas units (screen size / scale) as of the last layout.
  [[nodiscard]] vec2 size() const { return size_; }
  [[nodiscard]] float current_scale() const { return scale_; }
  // A canvas under another canvas is laid out as a plain element of the outer one.
  [[nodiscard]] bool is_root() const;

  // Places the canvas object over the screen: centre of the screen, scaled to pixels.
  void fit_to_screen(vec2 screen_size);

 private:
  vec2 size_{720, 1280};
  float scale_ = 1;
};

}  // namespace engine
