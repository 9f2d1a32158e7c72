#pragma once
// A scene object: name, tag, layer, active flag, transform and ordered components.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

class scene;

class game_object : public handle_target {
 public:
  game_object(scene& owner, std::string name);
  ~game_object() override;
  game_object(const game_object&) = delete;
  game_object& operator=(const game_object&) = delete;

  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string n);
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void set_tag(std::string t);
  [[nodiscard]] bool compare_tag(std::string_view t) const { return tag_ == t; }
  [[nodiscard]] int layer() const { return layer_; }
  void set_layer(int l);
  // The scene-file id ("gm" for "#gm"), empty when none.
  [[nodiscard]] const std::string& id() const { return id_; }
  void set_id(std::string id) { id_ = std::move(id); }

  [[nodiscard]] bool active_self() const { return active_self_; }
  [[nodiscard]] bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Synchronous: created and enabled run for everything that becomes active before it returns.
  void set_active(bool active);

  [[nodiscard]] transform& get_transform() { return transform_; }
  [[nodiscard]] const transform& get_transform() const { return transform_; }
  [[nodiscard]] scene& scene_ref() const { return *scene_; }
  // A template's stored objects are kept outside the scene's roots.
  [[nodiscard]] bool is_template() const { return template_storage_; }
  // Objects marked so survive a scene reload (the key store is the other survivor).
  [[nodiscard]] bool survives_reload() const { return survive_reload_; }
  void set_survives_reload(bool v) { survive_reload_ = v; }

  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach_component(std::move(c));
    return ref;
  }
  // Adds an already built component (the scene loader uses this).
  component& attach_component(std::unique_ptr<component> c);
  [[nodiscard]] const std::vector<std::unique_ptr<component>>& components() const {
    return components_;
  }

  template <class T>
  [[nodiscard]] Ref<T> get_component() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) return Ref<T>(t);
    return {};
  }
  template <class T>
  [[nodiscard]] std::vector<Ref<T>> get_components() const {
    std::vector<Ref<T>> out;
    get_components(out);
    return out;
  }
  // Itself first, then descendants depth first; inactive ones only when asked.
  template <class T>
  [[nodiscard]] Ref<T> get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return {};
    if (auto r = get_component<T>()) return r;
    for (transform* c : transform_.children())
      if (auto r = c->object().template get_component_in_children<T>(include_inactive)) return r;
    return {};
  }
  template <class T>
  [[nodiscard]] std::vector<Ref<T>> get_components_in_children(bool include_inactive = false) const {
    std::vector<Ref<T>> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  // The same two answers into a list the caller keeps (cleared first), so that asking every
  // frame allocates nothing once the list has grown.
  template <class T>
  void get_components(std::vector<Ref<T>>& out) const {
    out.clear();
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) out.emplace_back(t);
  }
  template <class T>
  void get_components_in_children(std::vector<Ref<T>>& out, bool include_inactive = false) const {
    out.clear();
    collect_in_children<T>(out, include_inactive);
  }
  // Itself first, then each ancestor.
  template <class T>
  [[nodiscard]] Ref<T> get_component_in_parent() const {
    for (const transform* t = &transform_; t; t = t->parent())
      if (auto r = t->object().template get_component<T>()) return r;
    return {};
  }
  [[nodiscard]] component* find_component(std::string_view type_name) const;

  // The path of names from the root ("/Level 3/Enemy/Head"), with [n] among equal siblings.
  [[nodiscard]] std::string path() const;
  // Appends path() to `out`, so a kept string can be refilled without a new allocation.
  void append_path(std::string& out) const;

 private:
  friend class scene;
  friend class transform;
  template <class T>
  void collect_in_children(std::vector<Ref<T>>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) out.emplace_back(t);
    for (transform* c : transform_.children())
      c->object().template collect_in_children<T>(out, include_inactive);
  }

  scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string id_;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_pending_ = false;
  bool template_storage_ = false;
  bool survive_reload_ = false;
  std::size_t owned_index_ = 0;
  transform transform_;
  std::vector<std::unique_ptr<component>> components_;
  // The line of copies this object belongs to (0: none yet): an original and every copy made
  // of it or of its copies share one, and one pool. An original joins a line when first copied.
  mutable std::uint32_t copy_line_ = 0;
  // While parked in a pool: its components, kept alive (reset by assignment) or destroyed in
  // place (built anew in the same memory).
  struct parked_part {
    component* alive;
    void* husk;
    const std::type_info* type;
    component::husk_release release;
  };
  std::vector<parked_part> parked_;
};

}  // namespace engine
