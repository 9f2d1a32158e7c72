/*
 * Tracks a scene's live surfaces and builds one navigation mesh from them lazily. Changes only set
 * a flag; mesh() checks it along with the transform stamps and rebuilds before answering, so many
 * edits cost one build.
 */
#include "platform/nav/nav_system.hpp"

#include "platform/diag/log.hpp"
#include "platform/nav/nav_surface.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

nav_system& nav_system::of(scene& s) {
  if (auto* existing = s.system<nav_system>()) return *existing;
  return s.add_system(std::make_unique<nav_system>(s));
}

void nav_system::set_settings(const nav_build_settings& s) {
  settings_ = s;
  dirty_ = true;
}

void nav_system::add_surface(nav_surface& s) {
  surfaces_.emplace_back(&s);
  dirty_ = true;
}

void nav_system::remove_surface(nav_surface& s) {
  std::erase_if(surfaces_, [&](const Ref<nav_surface>& r) { return !r || r.get() == &s; });
  dirty_ = true;
}

bool nav_system::surfaces_moved() const {
  // stamps_ runs parallel to surfaces_; mesh() tests dirty_ first, so a list changed since the
  // last build never gets here.
  for (std::size_t i = 0; i < surfaces_.size(); ++i)
    if (!surfaces_[i] || surfaces_[i]->get_transform().change_stamp() != stamps_[i]) return true;
  return false;
}

const nav_mesh* nav_system::mesh() {
  if (dirty_ || surfaces_moved()) rebuild();
  return mesh_.get();
}

void nav_system::rebuild() {
  // Cleared even if the build fails, so a failure is not retried on each call.
  dirty_ = false;
  ++builds_;
  mesh_.reset();
  error_.clear();
  stamps_.clear();
  nav_geometry geometry;
  // Dead handles go first because the loop dereferences each one.
  std::erase_if(surfaces_, [](const Ref<nav_surface>& r) { return !r; });
  for (const auto& s : surfaces_) {
    stamps_.push_back(s->get_transform().change_stamp());
    std::string problem;
    if (!s->add_to(geometry, &problem)) log::warning(problem);
  }
  mesh_ = nav_mesh::build(geometry, settings_, &error_, scene_.services().assets);
  if (!mesh_) log::warning(error_);
}

}  // namespace engine
