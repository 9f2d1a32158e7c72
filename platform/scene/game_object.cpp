/*
 * Holds the object and component operations that involve the owning scene. Activating, attaching,
 * renaming and retagging store the new state first and then notify the scene, so its handlers see
 * the updated object. Components reach the scene and its routines through their owner, so those
 * calls need an attached component.
 */
#include "platform/scene/game_object.hpp"

#include <charconv>

#include "platform/diag/log.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

game_object::game_object(scene& owner, std::string name)
    : scene_(&owner), name_(std::move(name)), transform_(*this) {}

game_object::~game_object() = default;

void game_object::set_layer(int l) { layer_ = (l >= 0 && l < 32) ? l : 0; }

void game_object::set_active(bool active) {
  // Setting the same value again must not make the scene process an activation change.
  if (active_self_ == active) return;
  active_self_ = active;
  scene_->on_active_changed(*this);
}

component& game_object::attach_component(std::unique_ptr<component> c) {
  // Set before the scene is told, because the component's accessors go through owner_.
  c->owner_ = this;
  components_.push_back(std::move(c));
  component& ref = *components_.back();
  scene_->on_component_added(*this, ref);
  return ref;
}


component* game_object::find_component(std::string_view type_name) const {
  for (const auto& c : components_)
    if (c->type_name() == type_name && !c->destroy_pending()) return c.get();
  return nullptr;
}

void game_object::set_tag(std::string t) {
  tag_ = std::move(t);
  scene_->on_retagged();
}

void game_object::set_name(std::string n) {
  name_ = std::move(n);
  scene_->on_renamed();
}

std::string game_object::path() const {
  std::string p;
  append_path(p);
  return p;
}

void game_object::append_path(std::string& out) const {
  // Ancestors append first, so the path reads from the root down.
  if (transform_.parent()) transform_.parent()->object().append_path(out);
  const auto& siblings = transform_.parent() ? transform_.parent()->children() : scene_->root_transforms();
  // Counts siblings sharing this name; index is this object's place among them. The second of
  // three "Enemy" siblings gets "/Enemy[1]", while a lone one gets no suffix.
  int same = 0, index = 0;
  for (const transform* s : siblings) {
    if (s->object().name() != name()) continue;
    if (s == &transform_) index = same;
    ++same;
  }
  out += '/';
  out += name();
  if (same > 1) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, index);
    out += '[';
    out.append(digits, end);
    out += ']';
  }
}

transform& component::get_transform() const { return owner_->get_transform(); }
scene& component::scene_ref() const { return owner_->scene_ref(); }

void component::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Without an owner there is no scene to notify, so only the flag is stored.
  if (owner_) owner_->scene_ref().on_component_enabled_changed(*this);
}

routine_id component::start_routine(routine r) {
  // Running, or being created on an active object (created may start routines).
  if (!live_ && !(enabled_ && owner_->active_in_hierarchy() && !destroy_pending_)) {
    std::string why = "a routine could not start: its component '" + std::string(type_name()) + "' on '" +
                      owner_->path() + "' is not active; activate the object first";
    log::warning(why);
    // Logged first, since the move gives the text away.
    owner_->scene_ref().routines().note_refused(std::move(why));
    // Zero tells the caller that no routine started.
    return 0;
  }
  return owner_->scene_ref().routines().start(*this, std::move(r));
}

void component::stop_routine(routine_id id) { owner_->scene_ref().routines().stop(id); }
void component::stop_all_routines() { owner_->scene_ref().routines().stop_all(*this); }

}  // namespace engine
