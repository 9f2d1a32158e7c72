#pragma once
// Replaces the desktop mouse cursor with a picture on its first frame, hotspot at the
// picture's top-left corner. The picture is a texture file from the asset folders.

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class CursorChanger : public engine::behaviour<CursorChanger> {
 public:
  static constexpr std::string_view component_name = "CursorChanger";

  // A texture file name ("cursor.png").
  std::string cursor;

  void fields(engine::field_visitor& v) override { engine::field(v, "cursor", cursor); }
  void on_first_frame() override;
};

}  // namespace trackshot
