#pragma once
// Gives an object the box mesh of a brick: length along x, width along y, height along z,
// centred on the object. Walls are shaped with it before play, never during it.

#include <memory>

namespace engine {
class game_object;
class mesh;
}  // namespace engine

namespace trackshot::DWG {

class DWGCreateBrick {
 public:
  DWGCreateBrick() = delete;

  // Adds a mesh renderer and a mesh filter (when the object has none) and fills the filter
  // with a fresh brick mesh of the given size, in world units.
  static void CreateBrick(engine::game_object& object, float length, float width, float height);

  // The brick mesh alone: 24 vertices (six faces of four, each with its own normal and
  // texture corners) and 36 triangle indices.
  [[nodiscard]] static std::shared_ptr<engine::mesh> BrickMesh(float length, float width, float height);
};

}  // namespace trackshot::DWG
