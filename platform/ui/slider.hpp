#pragma once
// A value between a minimum and a maximum, shown by a fill child and a handle child and set by
// dragging along the slider.

#include <span>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/pointer_listener.hpp"
#include "platform/ui/rect_layout.hpp"

namespace engine {

enum class slider_direction { left_to_right, right_to_left, bottom_to_top, top_to_bottom };
[[nodiscard]] std::span<const std::string_view> enum_names(slider_direction);

class slider : public behaviour<slider>, public pointer_listener {
 public:
  static constexpr std::string_view component_name = "Slider";

  // Its anchors span from the start to the value.
  Ref<rect_layout> fill_rect;
  // Its anchors sit at the value.
  Ref<rect_layout> handle_rect;
  slider_direction direction = slider_direction::left_to_right;
  bool interactable = true;

  void fields(field_visitor& v) override;

  [[nodiscard]] float min_value() const { return min_; }
  [[nodiscard]] float max_value() const { return max_; }
  // Kept within [min, max] and rounded when whole_numbers is set.
  [[nodiscard]] float value() const { return value_; }
  void set_value(float v);
  // Setting the range or the rounding brings the value back within it.
  void set_range(float min, float max);
  [[nodiscard]] bool whole_numbers() const { return whole_numbers_; }
  void set_whole_numbers(bool on);
  // 0 at the minimum, 1 at the maximum.
  [[nodiscard]] float normalized_value() const;
  void set_normalized_value(float t);

  // Moves the fill and the handle to the value.
  void update_visuals();

  void on_enabled() override { update_visuals(); }
  void on_pointer_down(const pointer_event& e) override;
  void on_drag(const pointer_event& e) override;
  [[nodiscard]] bool uses_drag_threshold() const override { return false; }

 private:
  [[nodiscard]] float clamped(float v) const;
  void set_from_pointer(vec2 screen_point);

  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool whole_numbers_ = false;
};

}  // namespace engine
