/*
 * Chooses the body's mesh, finds the bones its skin names and computes their matrices for drawing.
 * Both steps are lazy: drawn_mesh looks a model up when its name changes, and bind runs when a
 * different skinned mesh is drawn. The const methods keep these results in mutable members.
 */
#include "platform/render/skinned_mesh_renderer.hpp"

#include "platform/anim/bone_attachment.hpp"
#include "platform/anim/gltf_model.hpp"
#include "platform/diag/log.hpp"
#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/services.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

void skinned_mesh_renderer::fields(field_visitor& v) {
  renderer_fields(v);
  field(v, "model", model);
}

std::shared_ptr<const mesh> skinned_mesh_renderer::drawn_mesh() const {
  if (model.empty()) return own_mesh();
  if (loaded_model_ != model) {
    // Remembered before the lookup, so a model that fails stays null and is reported once, not on
    // each call, until the name changes.
    loaded_model_ = model;
    std::string error;
    const gltf_model* m = model_library::shared().find(model, scene_ref().services().assets, &error);
    loaded_ = m ? m->body() : nullptr;
    if (!m) log::error(object().path() + ": SkinnedMeshRenderer draws nothing: " + error);
    else if (!loaded_) log::error(object().path() + ": SkinnedMeshRenderer draws nothing: " + model + " holds no mesh");
  }
  return loaded_;
}

// Keeps a null for a bone that is not found, so that bones_ stays in step with the skin's list and
// its inverse_bind.
void skinned_mesh_renderer::bind(const mesh& m) const {
  bound_ = &m;
  bones_.clear();
  std::string missing;
  for (const std::string& name : m.skin().bones) {
    const transform* t = find_bone(get_transform(), name);
    bones_.push_back(t);
    if (!t) missing += (missing.empty() ? "'" : ", '") + name + "'";
  }
  palette_.assign(bones_.size(), mat4{1});
  if (!missing.empty())
    log::warning(object().path() + ": SkinnedMeshRenderer finds no bone " + missing + "; its vertices keep the bind pose");
}

const std::vector<const transform*>& skinned_mesh_renderer::bones() const {
  const auto m = drawn_mesh();
  if (m && m->skinned() && bound_ != m.get()) bind(*m);
  return bones_;
}

std::span<const mat4> skinned_mesh_renderer::bone_palette() const {
  const auto m = drawn_mesh();
  if (!m || !m->skinned()) return {};
  if (bound_ != m.get()) bind(*m);
  const mat4& own = get_transform().local_to_world();
  const auto& inverse_bind = m->skin().inverse_bind;
  // The inverse bind matrix acts first, taking a vertex from the bind pose into the bone's space,
  // and the bone then carries it into the world. A missing bone uses this object's own matrix. The
  // returned span views palette_, which the next call overwrites.
  for (std::size_t i = 0; i < bones_.size(); ++i)
    palette_[i] = bones_[i] ? bones_[i]->local_to_world() * inverse_bind[i] : own;
  return palette_;
}

}  // namespace engine
