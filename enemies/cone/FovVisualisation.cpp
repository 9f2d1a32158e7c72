/*
 * Builds the cone mesh once and from then on only moves its rim vertices. on_created settles the
 * shape before on_first_frame builds it, keeping the full-length vertices in full_ and those now
 * drawn in cut_. on_late_frame decides when CutByObstacles runs, which casts the edges in world
 * space and scales the full vertices, never the cut ones, so an edge grows back once its obstacle
 * is gone.
 */
#include "enemies/cone/FovVisualisation.hpp"

#include <cmath>

#include "platform/physics/physics_world.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

// The mesh, the vertex buffers and the recut state stay at their defaults, so a copy never
// rewrites the original's mesh; on_created looks up meshFilter anew.
FovVisualisation::FovVisualisation(const FovVisualisation& o)
    : engine::behaviour<FovVisualisation>(o),
      FovValue(o.FovValue),
      FovViewDistance(o.FovViewDistance),
      FovResolution(o.FovResolution),
      EnableDebugFOV(o.EnableDebugFOV),
      CreateAFovRectangle(o.CreateAFovRectangle),
      ObstacleMask(o.ObstacleMask) {}

void FovVisualisation::fields(engine::field_visitor& v) {
  engine::field(v, "meshFilter", meshFilter);
  engine::field(v, "FovValue", FovValue);
  engine::field(v, "FovViewDistance", FovViewDistance);
  engine::field(v, "FovResolution", FovResolution);
  engine::field(v, "EnableDebugFOV", EnableDebugFOV);
  engine::field(v, "CreateAFovRectangle", CreateAFovRectangle);
  engine::field(v, "ObstacleMask", ObstacleMask);
}

void FovVisualisation::on_created() {
  meshFilter = object().get_component<engine::mesh_filter>();
  if (!EnableDebugFOV) return;
  if (CreateAFovRectangle) {
    FovResolution = 4;
    // The corners sit diagonally, so the base's edges run level and upright.
    const engine::vec3 e = get_transform().local_euler_angles();
    get_transform().set_local_euler_angles({e.x, e.y, 45});
  } else {
    FovResolution = 100;
  }
}

void FovVisualisation::on_first_frame() {
  if (!EnableDebugFOV) return;
  mesh_ = std::make_shared<engine::mesh>(CreateConeForFieldOfView(FovValue, FovViewDistance, FovResolution));
  mesh_->name = "view cone";
  full_ = mesh_->vertices();
  cut_ = full_;
  meshFilter->set_mesh(mesh_);
}

void FovVisualisation::on_late_frame() {
  if (!mesh_) return;
  const std::uint64_t stamp = get_transform().change_stamp();
  // After a cut the counter is 6: five still frames bring it down to 1 and are skipped, the sixth
  // brings it to 0 and cuts. A changed stamp cuts at once.
  if (stamp == cut_stamp_ && --frames_to_recut_ > 0) return;
  cut_stamp_ = stamp;
  frames_to_recut_ = still_recut_frames;
  CutByObstacles();
}

engine::mesh FovVisualisation::CreateConeForFieldOfView(float FOVAngle, float FOVdistance, int FOVResolution) {
  const int n = FOVResolution > 0 ? FOVResolution : 0;
  std::vector<engine::vec3> vertices(static_cast<std::size_t>(n) + 1);
  std::vector<engine::vec3> normals(static_cast<std::size_t>(n) + 1);
  std::vector<std::uint32_t> triangles(3 * static_cast<std::size_t>(n));
  vertices[0] = {0, 0, 0};
  normals[0] = {0, 0, -1};
  // The first rim vertex lies straight above the axis; each next one turns on by 360 / N about
  // the axis, from +y toward -x. Each rim normal is square to its slant edge, pointing out.
  const float a = FOVAngle * engine::deg2rad;
  const float sin_a = std::sin(a);
  const float cos_a = std::cos(a);
  for (int k = 1; k <= n; ++k) {
    // With N = 4, theta is 0, 90, 180 and 270 degrees; for a half-angle of 60 and a length of 100
    // the first two vertices are about (0, 86.6, 50) and (-86.6, 0, 50).
    const float theta = static_cast<float>(k - 1) * 2 * engine::pi / static_cast<float>(n);
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    vertices[static_cast<std::size_t>(k)] = {-FOVdistance * sin_a * s, FOVdistance * sin_a * c, FOVdistance * cos_a};
    normals[static_cast<std::size_t>(k)] = {-cos_a * s, cos_a * c, -sin_a};
    const std::size_t t = 3 * static_cast<std::size_t>(k - 1);
    triangles[t] = 0;
    // The last triangle closes the fan by wrapping round to vertex 1.
    triangles[t + 1] = static_cast<std::uint32_t>(k < n ? k + 1 : 1);
    triangles[t + 2] = static_cast<std::uint32_t>(k);
  }
  engine::mesh m;
  m.set_vertices(std::move(vertices));
  m.set_normals(std::move(normals));
  m.set_triangles(std::move(triangles));
  m.recalculate_bounds();
  return m;
}

void FovVisualisation::CutByObstacles() {
  const engine::transform& t = get_transform();
  const engine::vec3 apex = t.position();
  // Vertex 0 is the apex and casts no ray, so rim entry k belongs to vertex k + 1. on_first_frame
  // must already have filled full_.
  const std::size_t rim = full_.size() - 1;
  rim_ends_.resize(rim);
  rim_reach_.resize(rim);
  for (std::size_t k = 0; k < rim; ++k) rim_ends_[k] = t.transform_point(full_[k + 1]);
  engine::physics_world::of(scene_ref())
      .raycast_fan(apex, rim_ends_, rim_reach_, ObstacleMask, engine::query_triggers::ignore);
  bool changed = false;
  for (std::size_t k = 1; k < full_.size(); ++k) {
    const float length = engine::magnitude(rim_ends_[k - 1] - apex);
    // The ratio is free of scale, so a world-space reach can shorten a local vertex: a reach of 4
    // on a length of 10 turns (0, 86.6, 50) into about (0, 34.6, 20). An edge of zero length keeps
    // its full vertex, which avoids dividing by zero.
    const engine::vec3 v = length > 0 && rim_reach_[k - 1] < length ? full_[k] * (rim_reach_[k - 1] / length) : full_[k];
    changed = changed || v != cut_[k];
    cut_[k] = v;
  }
  // The cone is cut in its own space: a guard turning in an open room keeps the same mesh.
  if (!changed) return;
  mesh_->set_vertex_positions(cut_);
  mesh_->recalculate_bounds();
}

}  // namespace trackshot
