#pragma once
// The scene's navigation: builds the navigation mesh from the live NavMeshSurface components
// when it is first asked for, and again once they change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/nav_mesh.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene_system.hpp"

namespace engine {

class scene;
class nav_surface;

class nav_system final : public scene_system {
 public:
  static constexpr system_slot slot = system_slot::navigation;
  static nav_system& of(scene& s);
  explicit nav_system(scene& s) : scene_(s) {}

  // The agent size the mesh is built for; changing it rebuilds on next use.
  void set_settings(const nav_build_settings& s);
  [[nodiscard]] const nav_build_settings& settings() const { return settings_; }

  // The current mesh, built or rebuilt as needed; null when the scene has nothing walkable
  // (last_error() says why, and the reason is logged once per build).
  [[nodiscard]] const nav_mesh* mesh();
  [[nodiscard]] const std::string& last_error() const { return error_; }
  // How many builds ran (a test sees "built on first use").
  [[nodiscard]] int build_count() const { return builds_; }

  // Live surfaces register themselves (enabled on an active object).
  void add_surface(nav_surface& s);
  void remove_surface(nav_surface& s);
  // For code that changes a surface's shape or size after the mesh was built.
  void invalidate() { dirty_ = true; }

 private:
  [[nodiscard]] bool surfaces_moved() const;
  void rebuild();

  scene& scene_;
  nav_build_settings settings_;
  std::unique_ptr<nav_mesh> mesh_;
  std::vector<Ref<nav_surface>> surfaces_;
  std::vector<std::uint64_t> stamps_;  // surface transforms at the last build
  std::string error_;
  int builds_ = 0;
  bool dirty_ = true;
};

}  // namespace engine
