#pragma once
// Runs the game scene: loads it from its file, steps frames, and rebuilds it when the game asks
// for a reload. The services (key store, analytics, input ...) outlive every scene; so do
// objects marked survives_reload, carried over by their fields. Each scene gets a random
// source seeded from the run seed and the reload count, so the same seed and the same inputs
// make the same run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/component_registry.hpp"
#include "platform/data/load_error.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

class scene_runner {
 public:
  struct settings {
    std::filesystem::path scene_file;
    std::uint64_t seed = 1;
    float frame_dt = 1.0f / 60.0f;
  };

  scene_runner(const component_registry& registry, scene_services services, settings s);
  ~scene_runner();
  scene_runner(const scene_runner&) = delete;
  scene_runner& operator=(const scene_runner&) = delete;

  // Loads the scene file; on errors there is no scene and they are returned.
  [[nodiscard]] std::vector<load_error> load();
  [[nodiscard]] bool loaded() const { return scene_ != nullptr; }
  // Destroys the scene (its singletons let go), so that another runner's scene can take them.
  void unload() { scene_.reset(); }
  [[nodiscard]] scene& current() { return *scene_; }

  // One frame of frame_dt: queued input is applied, the scene runs its frame (which writes the
  // key store if anything was set), then the scene is rebuilt if it asked for a reload.
  void step() { step(settings_.frame_dt); }
  void step(float real_dt);
  // Run around every frame (a window reads its events before and draws after).
  void set_frame_hooks(std::function<void()> before, std::function<void(scene&)> after) {
    before_ = std::move(before);
    after_ = std::move(after);
  }
  // Called as a reload begins, before anything is rebuilt (a recorder notes the keys then).
  void set_reload_hook(std::function<void()> hook) { reload_hook_ = std::move(hook); }
  // Rebuilds the scene from its file. On errors (the file broke while the game ran) the
  // current scene stays, the errors are returned and logged.
  std::vector<load_error> reload();

  [[nodiscard]] int reload_count() const { return reloads_; }
  [[nodiscard]] std::uint64_t scene_seed() const { return scene_seed_; }
  [[nodiscard]] std::uint64_t frames() const { return frames_; }
  [[nodiscard]] float frame_dt() const { return settings_.frame_dt; }
  [[nodiscard]] const scene_services& services() const { return services_; }
  [[nodiscard]] const component_registry& registry() const { return registry_; }
  [[nodiscard]] const std::filesystem::path& scene_file() const { return settings_.scene_file; }

  // The seed of the scene built after `reloads` reloads: the run seed itself for the first.
  [[nodiscard]] static std::uint64_t seed_for(std::uint64_t run_seed, int reloads);

 private:
  std::vector<carried_object> survivors();
  void flush_keys();

  const component_registry& registry_;
  scene_services services_;
  settings settings_;
  std::unique_ptr<scene> scene_;
  int reloads_ = 0;
  std::uint64_t scene_seed_ = 0;
  std::uint64_t frames_ = 0;
  bool refused_reload_ = false;
  std::function<void()> before_;
  std::function<void(scene&)> after_;
  std::function<void()> reload_hook_;
};

}  // namespace engine
