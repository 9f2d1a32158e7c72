#pragma once
// The drawn view cone of a guard: a translucent fan of triangles from the apex (this object's
// position) around its axis (this object's forward), built once on the first frame. Each slant
// edge is cast as a ray into the world and cut short where it meets an obstacle, so the cone
// stops at walls as the player sees it: in every late frame in which the cone has moved, and
// every sixth frame while it stands still (for doors that open and shut beside it). The guard
// reads its apex, axis and reach from here.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class mesh_filter;
}

namespace trackshot {

class FovVisualisation : public engine::behaviour<FovVisualisation> {
 public:
  static constexpr std::string_view component_name = "FovVisualisation";
  // A still cone is cut again after this many frames.
  static constexpr int still_recut_frames = 6;

  engine::Ref<engine::mesh_filter> meshFilter;
  // Half-angle of the drawn cone, degrees from its axis.
  float FovValue = 60;
  // Length of the slant edges in this object's units; the guard's reach is a tenth of it.
  float FovViewDistance = 100;
  // Segments of the rim: set when created (4 for the pyramid, else 100).
  int FovResolution = 100;
  bool EnableDebugFOV = true;
  // A four-sided pyramid instead of a circular cone.
  bool CreateAFovRectangle = false;
  // What cuts the drawn cone short (walls, doors); characters are left out so the cone does
  // not stop at the guard itself.
  engine::layer_mask ObstacleMask = engine::layer_mask{1u};

  FovVisualisation() = default;
  // A copy (a template instance) builds its own mesh.
  FovVisualisation(const FovVisualisation& o);
  FovVisualisation& operator=(const FovVisualisation&) = delete;

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_first_frame() override;
  void on_late_frame() override;

  // The cone of half-angle A degrees and slant length D with N rim segments, open at its base,
  // its triangles facing outward.
  [[nodiscard]] static engine::mesh CreateConeForFieldOfView(float FOVAngle, float FOVdistance,
                                                             int FOVResolution);

  // The detection reach in world units.
  [[nodiscard]] float Reach() const { return FovViewDistance / 100 * 10; }
  // The mesh drawn now (null before the first frame or with EnableDebugFOV off).
  [[nodiscard]] const engine::mesh* DrawnMesh() const { return mesh_.get(); }

  // Casts the slant edges and cuts the drawn cone at what they meet.
  void CutByObstacles();

 private:
  std::shared_ptr<engine::mesh> mesh_;
  // The full-length rim, as built.
  std::vector<engine::vec3> full_;
  // The cut cone's vertices, rewritten in place at each cut.
  std::vector<engine::vec3> cut_;
  // Each rim vertex in the world and how far its edge reaches, kept between cuts.
  std::vector<engine::vec3> rim_ends_;
  std::vector<float> rim_reach_;
  // The cone's pose at the last cut, and the frames a still cone waits for the next.
  std::uint64_t cut_stamp_ = 0;
  int frames_to_recut_ = 0;
};

}  // namespace trackshot
