#pragma once
// The scratch cover: while the pointer is held on the picture, its pixels turn transparent
// along the pointer's path under a round brush. Successive positions are joined, so a fast
// stroke leaves no gap; only the box around the newest segment is examined and sent to the GPU.

#include <glm/vec2.hpp>
#include <memory>
#include <span>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/physics/collider_2d.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class image;
}

namespace trackshot {

class BrushTest : public engine::behaviour<BrushTest> {
 public:
  static constexpr std::string_view component_name = "BrushTest";

  // The latest pointer hit on a 2D collider.
  struct point_hit {
    engine::Ref<engine::collider_2d> collider;
    engine::vec2 point{0, 0};
  };

  // Writable copy of the cover picture, made on the first frame; the image shows it.
  std::shared_ptr<engine::texture> m_Texture;
  // The copy's own pixels, written in place: pixel (x, y) is entry x + y * width, y upward.
  std::span<engine::color32> m_Colors;
  point_hit hit;
  engine::Ref<engine::image> spriteRend;
  engine::color zeroAlpha{0, 0, 0, 0};
  // Brush radius in texture pixels.
  int erSize = 0;
  // Brush position of the previous stroke frame, in texture pixels.
  glm::ivec2 lastPos{0, 0};
  // A stroke is in progress: the pointer was on the picture at an earlier frame of this press.
  bool Drawing = false;
  // The 2D colliders a stroke can land on; the brush handle and the items it uncovers stay out.
  engine::layer_mask ScratchLayers;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // The erase step of one stroke frame, at `hit`.
  void UpdateTexture();

 private:
  [[nodiscard]] engine::vec2 pointer_world_point(engine::vec2 screen) const;
  void erase_disc(glm::ivec2 p, engine::pixel_region box);
  void erase_capsule(glm::ivec2 from, glm::ivec2 to, engine::pixel_region box);
};

}  // namespace trackshot
