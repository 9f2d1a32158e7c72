/*
 * Scratches an image away under the held pointer by writing zeroAlpha into a private copy of its
 * texture. The first frame makes that copy and keeps its editable pixels in m_Colors. While the
 * button is held, on_frame finds the collider under the pointer and UpdateTexture converts the
 * point to a texture pixel, erasing a disc at the start of a stroke and a capsule from lastPos
 * afterwards. Drawing tells these cases apart.
 */
#include "minigames/scratch/BrushTest.hpp"

#include <algorithm>
#include <string>

#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/physics_2d_world.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"

namespace trackshot {

namespace {

// The upper limit itself is allowed because the results serve as exclusive ends of a pixel box.
int clamp_to(int v, int hi) { return std::clamp(v, 0, hi); }

}  // namespace

void BrushTest::fields(engine::field_visitor& v) {
  engine::field(v, "spriteRend", spriteRend);
  engine::field(v, "zeroAlpha", zeroAlpha);
  engine::field(v, "erSize", erSize);
  engine::field(v, "Drawing", Drawing);
  engine::field(v, "ScratchLayers", ScratchLayers);
}

void BrushTest::on_first_frame() {
  spriteRend = object().get_component<engine::image>();
  const engine::sprite old = spriteRend->get_sprite();
  // Returning here leaves m_Texture empty, which makes UpdateTexture do nothing for this object.
  if (!old.tex) {
    engine::log::warning("BrushTest on " + object().path() + ": its Image shows no picture, so nothing can be scratched");
    return;
  }
  const engine::texture& source = *old.tex;
  // Erasing works on a new texture, so the source picture and other users of it stay unchanged.
  m_Texture = std::make_shared<engine::texture>(source.width(), source.height());
  m_Texture->name = source.name + " (scratched)";
  m_Texture->filter = engine::texture_filter::bilinear;
  m_Texture->wrap = engine::texture_wrap::clamp;
  m_Texture->set_pixels32(source.pixels32());
  m_Texture->apply();
  m_Colors = m_Texture->edit_pixels32();
  spriteRend->set_sprite(engine::sprite::create(m_Texture, old.pixel_rect, {0.5f, 0.5f}));
}

engine::vec2 BrushTest::pointer_world_point(engine::vec2 screen) const {
  // A screen-space canvas keeps its elements in screen pixels already.
  if (auto layout = object().get_component<engine::rect_layout>(); layout && layout->owning_canvas()) return screen;
  if (const engine::camera* cam = engine::camera::main(scene_ref())) {
    const engine::vec3 w = cam->screen_to_world_point({screen.x, screen.y, 0});
    return {w.x, w.y};
  }
  return screen;
}

void BrushTest::on_frame() {
  const engine::input_state& input = engine::input_state::of(scene_ref());
  if (!input.mouse_button(0)) {
    // Releasing the button ends the stroke, so the next press starts with a disc instead of a line
    // from the old position.
    Drawing = false;
    return;
  }
  const engine::vec2 at = pointer_world_point(input.mouse_position());
  engine::collider_2d* c = engine::physics_2d_world::of(scene_ref()).overlap_point(at, ScratchLayers);
  // Off the picture the stroke stays open, so coming back joins the exit to the re-entry.
  if (!c) return;
  hit = {c, at};
  UpdateTexture();
  // This is set only after UpdateTexture, which must still see false on the first point of a
  // stroke.
  Drawing = true;
}

void BrushTest::UpdateTexture() {
  if (!m_Texture) return;
  const int w = m_Texture->width(), h = m_Texture->height();
  const engine::bounds b = hit.collider->bounds();
  const engine::vec3 lo = b.min(), size = b.size();
  // Empty bounds would cause a division by zero below.
  if (size.x <= 0 || size.y <= 0 || w == 0 || h == 0) return;
  // The whole texture is stretched over the collider's bounds, so those should cover the picture.
  // With a 512-pixel-wide texture and bounds 256 wide starting at x = 100, a pointer at x = 164
  // gives (164 - 100) * 2 = pixel 128.
  const glm::ivec2 p{static_cast<int>((hit.point.x - lo.x) * (static_cast<float>(w) / size.x)),
                     static_cast<int>((hit.point.y - lo.y) * (static_cast<float>(h) / size.y))};
  // A new stroke has no previous point; using the current one keeps the scan box tight around it.
  if (!Drawing) lastPos = p;

  // The scan box excludes its upper bounds, as the erase loops stop before them.
  const engine::pixel_region box{clamp_to(std::min(p.x, lastPos.x) - erSize, w),
                                 clamp_to(std::min(p.y, lastPos.y) - erSize, h),
                                 clamp_to(std::max(p.x, lastPos.x) + erSize, w),
                                 clamp_to(std::max(p.y, lastPos.y) + erSize, h)};
  // A pointer at rest changes nothing: its disc went when it first got there.
  if (Drawing && p == lastPos) return;
  // A fast pointer can jump further than the brush is wide between frames, and separate discs
  // would leave gaps. The capsule fills the path between both points.
  if (Drawing) {
    erase_capsule(lastPos, p, box);
  } else {
    erase_disc(p, box);
  }
  lastPos = p;
  // The erase loops write nowhere outside the box, so only that region has to be applied.
  m_Texture->apply_region(box);
}

void BrushTest::erase_disc(glm::ivec2 p, engine::pixel_region box) {
  const int w = m_Texture->width();
  const int r2 = erSize * erSize;
  const engine::color32 clear = engine::to_color32(zeroAlpha);
  for (int y = box.y0; y < box.y1; ++y) {
    const int dy = y - p.y;
    for (int x = box.x0; x < box.x1; ++x) {
      const int dx = x - p.x;
      // With erSize 5 the limit is 25: an offset of (3, 4) gives 25 and is erased, (4, 4) gives 32
      // and stays. The box is already clipped to the texture, so the index needs no further check.
      if (dx * dx + dy * dy <= r2) m_Colors[static_cast<std::size_t>(y) * w + x] = clear;
    }
  }
}

// Every pixel within the radius of the segment from `from` to `to`.
void BrushTest::erase_capsule(glm::ivec2 from, glm::ivec2 to, engine::pixel_region box) {
  const int w = m_Texture->width();
  const float r2 = static_cast<float>(erSize * erSize);
  const engine::color32 clear = engine::to_color32(zeroAlpha);
  const engine::vec2 a{from}, d{to - from};
  const float len2 = glm::dot(d, d);
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const engine::vec2 rel = engine::vec2{static_cast<float>(x), static_cast<float>(y)} - a;
      // t is the nearest place on the segment, 0 at its start and 1 at its end. For a segment from
      // (0, 0) to (10, 0), pixel (4, 3) gives t = 0.4 and a squared distance of 9, while pixel
      // (13, 4) is clamped to t = 1 and gives 25. len2 is never zero because UpdateTexture returns
      // early when both points are equal.
      const float t = std::clamp(glm::dot(rel, d) / len2, 0.0f, 1.0f);
      const engine::vec2 off = rel - d * t;
      if (glm::dot(off, off) <= r2) m_Colors[static_cast<std::size_t>(y) * w + x] = clear;
    }
  }
}

}  // namespace trackshot
