/*
 * Looks the texture up by name once, converts it to a top-down RGBA byte list and gives that to
 * the input state. A failed lookup logs the reason and returns before the cursor is touched.
 */
#include "props/small/CursorChanger.hpp"

#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/texture.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/scene/game_object.hpp"

namespace trackshot {

namespace {

// Texture rows run upward; a cursor picture is written top row first.
engine::cursor_image cursor_from(const engine::texture& t) {
  engine::cursor_image c;
  c.width = t.width();
  c.height = t.height();
  c.rgba.reserve(std::size_t(c.width) * std::size_t(c.height) * 4);
  // Starts at the last row, which is the top one: for a height of 2 the rows go out as 1, then 0.
  for (int y = c.height - 1; y >= 0; --y)
    for (int x = 0; x < c.width; ++x) {
      const engine::color32 p = t.get_pixel32(x, y);
      c.rgba.insert(c.rgba.end(), {p.r, p.g, p.b, p.a});
    }
  return c;
}

}  // namespace

void CursorChanger::on_first_frame() {
  std::string why;
  const auto picture = engine::texture_library::shared().find(cursor, &why);
  if (!picture) {
    engine::log::warning("CursorChanger on " + object().path() + ": " + why + "; the cursor stays as it is");
    return;
  }
  engine::input_state::of(scene_ref()).set_cursor_image(cursor_from(*picture));
}

}  // namespace trackshot
