#pragma once
// A UI picture: a colour, optionally a sprite, and an optional fill that shows only part of it
// (health bars, radial timers).

#include <span>
#include <string>
#include <string_view>

#include "platform/render/texture.hpp"
#include "platform/render/ui_draw_list.hpp"
#include "platform/ui/graphic.hpp"

namespace engine {

[[nodiscard]] std::span<const std::string_view> enum_names(fill_method);

class image : public behaviour<image, graphic> {
 public:
  static constexpr std::string_view component_name = "Image";

  void fields(field_visitor& v) override;

  // Kept within 0..1.
  [[nodiscard]] float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float a);
  [[nodiscard]] fill_method get_fill_method() const { return fill_method_; }
  void set_fill_method(fill_method m) { fill_method_ = m; }
  // See fill_method: horizontal 0 left / 1 right, vertical 0 bottom / 1 top, radial 0..3.
  [[nodiscard]] int fill_origin() const { return fill_origin_; }
  void set_fill_origin(int o);
  [[nodiscard]] bool fill_clockwise() const { return fill_clockwise_; }
  void set_fill_clockwise(bool c) { fill_clockwise_ = c; }

  // The picture; an empty sprite (no texture) draws a plain colour.
  [[nodiscard]] const sprite& get_sprite() const;
  void set_sprite(sprite s);
  // By file name through the shared texture library; "" clears. False with *error naming the
  // file when it cannot be read (the image then shows its plain colour).
  bool set_sprite_file(std::string_view file, std::string* error = nullptr);
  // The file name the sprite came from ("" for one made by code).
  [[nodiscard]] const std::string& sprite_file() const { return sprite_file_; }

 private:
  void resolve_sprite_file() const;

  float fill_amount_ = 1;
  fill_method fill_method_ = fill_method::none;
  int fill_origin_ = 0;
  bool fill_clockwise_ = true;
  std::string sprite_file_;
  mutable std::string resolved_file_;
  mutable sprite sprite_;
};

}  // namespace engine
