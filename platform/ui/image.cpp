/*
 * Holds a picture's fill settings and finds its sprite by file name. Visiting the fields changes
 * just the name; get_sprite later notices that it differs from resolved_file_ and loads the
 * texture then. set_sprite_file loads at once and reports failure to its caller, whereas the lazy
 * path logs it.
 */
#include "platform/ui/image.hpp"

#include <algorithm>
#include <array>

#include "platform/diag/log.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {
constexpr std::array<std::string_view, 4> fill_names{"None", "Horizontal", "Vertical", "Radial360"};
}  // namespace

std::span<const std::string_view> enum_names(fill_method) { return fill_names; }

void image::fields(field_visitor& v) {
  graphic_fields(v);
  field(v, "sprite", sprite_file_);
  field(v, "fillMethod", fill_method_);
  field(v, "fillOrigin", fill_origin_);
  field(v, "fillClockwise", fill_clockwise_);
  field(v, "fillAmount", fill_amount_);
  // Scene values obey the same limits as the setters.
  set_fill_amount(fill_amount_);
  set_fill_origin(fill_origin_);
}

// Only NaN differs from itself; it becomes 0 instead of passing through the clamp.
void image::set_fill_amount(float a) { fill_amount_ = a != a ? 0.0f : clamp01(a); }

// Horizontal and vertical fills read only 0 and 1; a larger origin counts as 1.
void image::set_fill_origin(int o) { fill_origin_ = std::clamp(o, 0, 3); }

const sprite& image::get_sprite() const {
  resolve_sprite_file();
  return sprite_;
}

void image::set_sprite(sprite s) {
  sprite_ = std::move(s);
  // With both names empty, resolve_sprite_file sees nothing to load and leaves the given sprite
  // alone.
  sprite_file_.clear();
  resolved_file_.clear();
}

bool image::set_sprite_file(std::string_view file, std::string* error) {
  sprite_file_ = std::string(file);
  resolved_file_.clear();
  sprite_ = {};
  if (file.empty()) return true;
  std::string why;
  auto tex = texture_library::shared().find(file, &why, scene_ref().services().assets);
  // Recorded before the result is checked, so get_sprite does not look up a failed file again.
  resolved_file_ = sprite_file_;
  if (!tex) {
    if (error) *error = why;
    return false;
  }
  sprite_ = sprite::whole(std::move(tex));
  return true;
}

// A scene sets the file name; the picture is looked up when first needed.
void image::resolve_sprite_file() const {
  if (sprite_file_ == resolved_file_) return;
  // Set first for the same reason: a missing file is logged once, not at every call.
  resolved_file_ = sprite_file_;
  sprite_ = {};
  if (sprite_file_.empty()) return;
  std::string why;
  if (auto tex = texture_library::shared().find(sprite_file_, &why, scene_ref().services().assets))
    sprite_ = sprite::whole(std::move(tex));
  else
    log::error("Image on '" + object().path() + "': " + why);
}

}  // namespace engine
