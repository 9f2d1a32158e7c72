#pragma once
// The rectangle of a UI element inside its parent's rectangle: anchors (fractions of the
// parent rect), pivot (fraction of its own rect), anchored position (pivot offset from the
// anchor point) and size delta (size beyond the anchors' span), all in canvas units.
//
// Layout writes the object's local position, so the object's world x, y is its pivot on the
// screen in pixels and 2D colliders and point queries work on UI objects. Moving the transform
// by code (or a tween) is read back into the anchored position at the next layout, so the two
// stay one value seen two ways.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/render/rect.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class canvas;

class rect_layout : public behaviour<rect_layout> {
 public:
  static constexpr std::string_view component_name = "RectTransform";

  void fields(field_visitor& v) override;
  // Placed as soon as it is shown, before any frame runs.
  void on_enabled() override { apply_layout(); }

  [[nodiscard]] vec2 anchor_min() const { return anchor_min_; }
  [[nodiscard]] vec2 anchor_max() const { return anchor_max_; }
  [[nodiscard]] vec2 pivot() const { return pivot_; }
  [[nodiscard]] vec2 anchored_position() const;
  [[nodiscard]] vec2 size_delta() const { return size_delta_; }
  // Each setter lays the element out again at once.
  void set_anchor_min(vec2 a);
  void set_anchor_max(vec2 a);
  void set_anchors(vec2 min, vec2 max);
  void set_pivot(vec2 p);
  void set_anchored_position(vec2 p);
  void set_size_delta(vec2 d);
  // Sets size_delta so that the rect has this size under the current parent.
  void set_size(vec2 size);

  // The rect in its own local space (canvas units, origin at the pivot).
  [[nodiscard]] rect local_rect() const;
  [[nodiscard]] vec2 size() const { return local_rect().size(); }
  // The rect on the screen in pixels (bounding box of its transformed corners).
  [[nodiscard]] rect screen_rect() const;
  // True when the screen point (pixels) lies inside the screen rect.
  [[nodiscard]] bool contains_screen_point(vec2 p) const;
  // Screen pixel to the element's local canvas units (origin at the pivot).
  [[nodiscard]] vec2 screen_to_local(vec2 p) const;

  // Writes the local position from the anchors; reads back a transform moved by code first.
  void apply_layout();
  // The same for an element that is not a root canvas, in its parent's rect as given (the UI
  // system's walk, which works the parents' rects out on its way down).
  void apply_layout_in(const rect& parent);
  // local_rect() of such an element in that parent rect.
  [[nodiscard]] rect local_rect_in(const rect& parent) const;

  // The canvas this element lies in, or null when it is not under one.
  [[nodiscard]] canvas* owning_canvas() const;

 private:
  [[nodiscard]] rect parent_rect() const;
  [[nodiscard]] vec2 anchor_reference(const rect& parent) const;
  void read_back_moved_transform();
  // Tells the UI that what its elements are placed from changed.
  void settings_changed();

  vec2 anchor_min_{0.5f, 0.5f};
  vec2 anchor_max_{0.5f, 0.5f};
  vec2 pivot_{0.5f, 0.5f};
  vec2 anchored_position_{0, 0};
  vec2 size_delta_{100, 100};
  // What layout last wrote into the transform, to notice moves made by others.
  vec3 written_local_{0, 0, 0};
  bool written_ = false;
};

// The layout rect of an object: from its rect_layout, its root canvas, or an empty rect at the
// object's position for an object with neither.
[[nodiscard]] rect local_rect_of(const game_object& obj);

}  // namespace engine
