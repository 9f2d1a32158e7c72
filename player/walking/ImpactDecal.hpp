#pragma once
// A bullet mark on a wall or a prop (the meshes of its object and its children): it stays
// `HoldSeconds` as it was made, then fades out over `FadeSeconds` and removes its object.
// ShotImpacts keeps only so many at once.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class mesh_renderer;
}

namespace trackshot {

class ImpactDecal : public engine::behaviour<ImpactDecal> {
 public:
  static constexpr std::string_view component_name = "ImpactDecal";
  // Meshes past this many keep their look while the rest fade.
  static constexpr std::size_t max_meshes = 4;

  float HoldSeconds = 8;
  float FadeSeconds = 2;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // The share of the mark's own opacity it still shows, 1 to 0.
  [[nodiscard]] float Opacity() const;

 private:
  float age_ = 0;
  std::array<engine::Ref<engine::mesh_renderer>, max_meshes> meshes_{};
  std::array<float, max_meshes> base_alpha_{};
};

}  // namespace trackshot
