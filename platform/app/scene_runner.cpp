#include "platform/app/scene_runner.hpp"

#include "platform/diag/log.hpp"
#include "platform/data/scene_writer.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/key_store.hpp"

namespace engine {
namespace {
// Copies made ahead of every template that a component names (tracers, impacts, labels ...),
// so that a fight's first spawns take parked copies instead of building them mid-frame.
constexpr std::size_t copies_ahead = 32;
}  // namespace

scene_runner::scene_runner(const component_registry& registry, scene_services services, settings s)
    : registry_(registry), services_(services), settings_(std::move(s)) {}

scene_runner::~scene_runner() {
  scene_.reset();
  flush_keys();
}

std::uint64_t scene_runner::seed_for(std::uint64_t run_seed, int reloads) {
  if (reloads == 0) return run_seed;
  // splitmix64 of the pair: nearby seeds and counts give unrelated streams.
  std::uint64_t z = run_seed + 0x9e3779b97f4a7c15ull * std::uint64_t(reloads);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::vector<load_error> scene_runner::load() {
  scene_seed_ = seed_for(settings_.seed, 0);
  scene_load_options options;
  options.services = services_;
  options.seed = scene_seed_;
  auto result = scene_loader(registry_).load_file(settings_.scene_file, std::move(options));
  scene_ = std::move(result.loaded);
  if (scene_) (void)scene_->prepare_copies(copies_ahead);
  return result.errors;
}

void scene_runner::step(float real_dt) {
  if (!scene_) return;
  if (before_) before_();
  if (services_.input) services_.input->begin_frame();
  scene_->run_frame(real_dt);  // the scene writes the key store at its frame end
  ++frames_;
  if (after_) after_(*scene_);
  // A scene whose reload failed keeps its request set; it is not retried every frame.
  if (scene_->reload_requested() && !refused_reload_) (void)reload();
}

void scene_runner::flush_keys() {
  if (services_.keys && services_.keys->dirty()) services_.keys->flush();
}

std::vector<carried_object> scene_runner::survivors() {
  std::vector<carried_object> out;
  if (!scene_) return out;
  scene_->for_each_object([&](game_object& o) {
    if (!o.survives_reload()) return;
    for (const transform* p = o.get_transform().parent(); p; p = p->parent())
      if (p->object().survives_reload()) return;  // carried with its ancestor
    out.push_back({o.path(), write_object(o)});
  });
  return out;
}

std::vector<load_error> scene_runner::reload() {
  if (reload_hook_) reload_hook_();
  const std::uint64_t seed = seed_for(settings_.seed, reloads_ + 1);
  scene_load_options options;
  options.services = services_;
  options.seed = seed;
  options.carried = survivors();
  options.start = false;
  auto result = scene_loader(registry_).load_file(settings_.scene_file, std::move(options));
  if (!result.ok()) {
    log::error("the scene could not be reloaded, so the current one goes on; " + result.message());
    refused_reload_ = true;
    return result.errors;
  }
  // The old scene goes before the new one starts, so that nothing the old one does as it is
  // destroyed (a singleton let go) touches the new one.
  scene_.reset();
  scene_ = std::move(result.loaded);
  (void)scene_->prepare_copies(copies_ahead);
  refused_reload_ = false;
  scene_->start();
  ++reloads_;
  scene_seed_ = seed;
  return {};
}

}  // namespace engine
