/*
 * Ages one mark by the frame clock, lowers the alpha of its meshes once the hold time is over and
 * destroys its object when nothing is left to see. The first frame stores the meshes with their
 * starting alpha, and each fade step scales from those stored values, so the fade does not
 * compound.
 */
#include "player/walking/ImpactDecal.hpp"

#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void ImpactDecal::fields(engine::field_visitor& v) {
  engine::field(v, "HoldSeconds", HoldSeconds);
  engine::field(v, "FadeSeconds", FadeSeconds);
}

// Its own mesh and its children's, found without building a list: a mark is made per shot.
void ImpactDecal::on_first_frame() {
  std::size_t n = 0;
  const auto keep = [&](engine::game_object& o) {
    if (auto r = o.get_component<engine::mesh_renderer>(); r && n < max_meshes) {
      meshes_[n] = r;
      base_alpha_[n++] = r->material().color.a;
    }
  };
  keep(object());
  for (engine::transform* child : get_transform().children()) keep(child->object());
}

float ImpactDecal::Opacity() const {
  if (age_ <= HoldSeconds) return 1;
  // With a hold of 8 and a fade of 2, an age of 9 gives 1 - 1 / 2 = 0.5. A fade time of 0 goes
  // straight to 0 without dividing.
  return FadeSeconds > 0 ? engine::clamp01(1 - (age_ - HoldSeconds) / FadeSeconds) : 0;
}

void ImpactDecal::on_frame() {
  age_ += scene_ref().clock().delta();
  const float opacity = Opacity();
  if (opacity <= 0) {
    scene_ref().destroy(object());
    return;
  }
  if (age_ <= HoldSeconds) return;
  for (std::size_t i = 0; i < max_meshes; ++i)
    if (engine::mesh_renderer* r = meshes_[i].get()) r->material().color.a = base_alpha_[i] * opacity;
}

}  // namespace trackshot
