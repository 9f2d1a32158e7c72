#pragma once
// A scene: a forest of objects, the frame loop that calls their components in a fixed order,
// and the per-scene clock, routines, tweens, random source and subsystems.
//
// Frame order: subsystems' frame begin (in slot order, scene_system.hpp) -> physics steps (physics_step callbacks, simulation, contacts) ->
// frame callbacks -> due routines -> tweens -> late_frame -> deferred destroys -> render.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/random_source.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/phase_meter.hpp"
#include "platform/scene/scene_system.hpp"
#include "platform/scene/services.hpp"
#include "platform/time/game_clock.hpp"
#include "platform/time/routine_scheduler.hpp"
#include "platform/time/tween_engine.hpp"

namespace engine {

class scene {
 public:
  explicit scene(scene_services services = {}, std::uint64_t seed = 1);
  ~scene();
  scene(const scene&) = delete;
  scene& operator=(const scene&) = delete;

  // Objects start active; under an active parent in a started scene their components run at once.
  game_object& create_object(std::string name, game_object* parent = nullptr);
  // Moves an object (and its subtree) out of the scene into template storage.
  void make_template(game_object& obj);
  // Copies an object tree (template or live) with its components; references inside the copied
  // tree are remapped to the copy. The copy runs created/enabled at once if it lands active.
  // A copy that is destroyed goes back to the pool of its line (its original, the original's
  // other copies and their copies), and a later copy of that line takes it from there, made
  // again exactly as a new copy would be, without building the objects anew (scene_pool.cpp).
  game_object& instantiate(const game_object& original, vec3 position, quat rotation,
                           transform* parent = nullptr);
  game_object& instantiate(const game_object& original, transform* parent = nullptr);
  // Deferred to the end of the frame (or after delay seconds of game time).
  void destroy(game_object& obj, float delay = 0);
  void destroy(component& c);
  // Removes at once; only for tools and teardown, never from inside a callback.
  void destroy_immediate(game_object& obj);

  // Ends loading: runs created and enabled for every active object, in scene order.
  void start();
  [[nodiscard]] bool started() const { return started_; }
  // True while the scene destroys everything it holds.
  [[nodiscard]] bool tearing_down() const { return tearing_down_; }
  void run_frame(float real_delta);

  // Handles, so that an object destroyed later reads as missing, as any reference does.
  [[nodiscard]] std::vector<Ref<game_object>> find_with_tag(std::string_view tag) const;
  [[nodiscard]] Ref<game_object> find_first_with_tag(std::string_view tag) const;
  [[nodiscard]] int count_with_tag(std::string_view tag) const;
  // "/A/B/C" with "[n]" among equal sibling names, or "#id".
  [[nodiscard]] game_object* find(std::string_view path) const;
  [[nodiscard]] game_object* find_by_id(std::string_view id) const;
  template <class T>
  [[nodiscard]] std::vector<Ref<T>> find_components(bool include_inactive = false) const {
    std::vector<Ref<T>> out;
    collect_components(out, include_inactive);
    return out;
  }
  // find_components' answer for active objects, kept until presence_version() moves, so asking
  // every frame neither walks the scene nor allocates. The list is the scene's: it holds until
  // the next call for T made after the scene changed.
  template <class T>
  [[nodiscard]] const std::vector<Ref<T>>& components_of() const {
    auto& m = list_memo_for<T>();
    if (m.version != presence_version()) {
      m.items.clear();
      collect_components(m.items, false);
      m.version = presence_version();
    }
    return m.items;
  }
  // find_with_tag's answer, kept likewise until something it reads changes (the hierarchy, an
  // activity, a retag, an object marked for destruction). It holds until the next call for the
  // same tag made after such a change.
  [[nodiscard]] const std::vector<Ref<game_object>>& objects_with_tag(std::string_view tag) const;
  // The answer is kept until the hierarchy, a component's removal or an activity changes, so
  // asking every frame costs a table look-up.
  template <class T>
  [[nodiscard]] Ref<T> find_component() const {
    lookup_memo& m = memo(&memo_key<T>);
    if (m.version == presence_version()) return Ref<T>(static_cast<T*>(m.value));
    T* found = nullptr;
    for_each_object([&](game_object& o) {
      if (found || !o.active_in_hierarchy()) return;
      for (const auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) {
          found = t;
          return;
        }
    });
    m = {presence_version(), found};
    return Ref<T>(found);
  }
  // True when an active object holds a T that is not being destroyed (find_component's answer).
  template <class T>
  [[nodiscard]] bool has_component() const {
    return find_component<T>().get() != nullptr;
  }
  // Depth first over the live scene (not templates), in scene order.
  template <class F>
  void for_each_object(F&& f) const {
    for (transform* r : roots_) walk(*r, f);
  }
  [[nodiscard]] const std::vector<transform*>& root_transforms() const { return roots_; }
  [[nodiscard]] std::size_t object_count() const { return owned_.size(); }

  // A subsystem type names its slot as `static constexpr system_slot slot`. Each slot holds
  // one subsystem; adding a second to a taken slot throws std::logic_error.
  template <class T>
  T& add_system(std::unique_ptr<T> s) {
    T& ref = *s;
    put_system(T::slot, std::move(s));
    return ref;
  }
  template <class T>
  [[nodiscard]] T* system() const {
    return static_cast<T*>(systems_[std::size_t(T::slot)].get());
  }
  [[nodiscard]] scene_system* system_at(system_slot slot) const { return systems_[std::size_t(slot)].get(); }

  [[nodiscard]] game_clock& clock() { return clock_; }
  [[nodiscard]] const game_clock& clock() const { return clock_; }
  [[nodiscard]] routine_scheduler& routines() { return routines_; }
  [[nodiscard]] tween_engine& tweens() { return tweens_; }
  [[nodiscard]] random_source& random() { return random_; }
  // The app's key store and analytics; a scene built without them (a test fixture) gets an
  // in-memory store and a recording analytics hook of its own.
  [[nodiscard]] key_store& keys();
  [[nodiscard]] analytics_service& analytics();
  // The layer names of this scene: its services' (the game's), else a table of its own that
  // starts with the engine's names.
  [[nodiscard]] layer_names& layers();
  [[nodiscard]] const scene_services& services() const { return services_; }
  [[nodiscard]] scene_services& services() { return services_; }

  // Asks the app to rebuild the scene from its file after this frame.
  // Times the phases of each frame into the meter (null: no clock is read).
  void set_phase_meter(phase_meter* meter) { meter_ = meter; }
  void request_reload() { reload_requested_ = true; }
  [[nodiscard]] bool reload_requested() const { return reload_requested_; }
  [[nodiscard]] const std::string& source_file() const { return source_file_; }
  void set_source_file(std::string f) { source_file_ = std::move(f); }

  // Runs one callback; a missing reference ends it quietly (counted for developers).
  template <class F>
  void dispatch(F&& f) {
    try {
      f();
    } catch (const missing_reference& e) {
      missing_references::record(e.what());
    } catch (const std::exception& e) {
      report_callback_error(e);
    }
  }

  // Counts changes to what a walk of the hierarchy meets: objects and components added or
  // removed (or marked for removal), reparented or reordered. Systems that cache a walk compare it.
  [[nodiscard]] std::uint64_t structure_version() const { return structure_version_; }
  // Counts what can change an object's path(): structure changes and renames.
  [[nodiscard]] std::uint64_t path_version() const { return structure_version_ + renames_; }
  // Counts changes of any object's activity in the hierarchy.
  [[nodiscard]] std::uint64_t activation_version() const { return activations_; }
  // Counts what a look-up of live components by type can see change: the hierarchy, removals
  // and activity.
  [[nodiscard]] std::uint64_t presence_version() const { return structure_version_ + activations_; }
  // Adds to presence_version what a look-up by enabled state or tag sees: enables and retags.
  [[nodiscard]] std::uint64_t lookup_version() const { return presence_version() + enables_ + retags_; }
  // One remembered look-up answer per key, valid while its version holds (the key is the address
  // of something the asker owns).
  struct lookup_memo {
    std::uint64_t version = ~std::uint64_t(0);
    component* value = nullptr;
  };
  [[nodiscard]] lookup_memo& memo(const void* key) const;
  // Counts changes to what UI layout reads beside the hierarchy: rect settings and local moves
  // of watched transforms (the UI's elements).
  [[nodiscard]] std::uint64_t layout_input_version() const { return layout_inputs_; }
  void note_layout_input() { ++layout_inputs_; }
  // Copies waiting in pools for reuse, over all originals.
  [[nodiscard]] std::size_t pooled_count() const;
  // Makes copies ahead, parked in the pool of their original's line as destroyed copies are,
  // so that the first spawns of a fight build nothing: up to `count` for one original, or for
  // every template that a component names in a reference field. Nothing joins the scene and no
  // callback runs; a later instantiate takes one as it takes any parked copy. Returns how many
  // were made.
  std::size_t prepare_copies(const game_object& original, std::size_t count);
  std::size_t prepare_copies(std::size_t per_template);

  // Internal: called by game_object, component and transform.
  void on_component_added(game_object& obj, component& c);
  void on_active_changed(game_object& obj);
  void on_component_enabled_changed(component& c);
  void reparent(game_object& obj, game_object* new_parent);
  void move_sibling(transform& t, int index);
  void on_renamed() { ++renames_; }
  void on_retagged() { ++retags_; }

 private:
  struct pending_destroy {
    Ref<game_object> object;
    Ref<component> comp;
    double due;
  };

  template <class T>
  static constexpr char memo_key = 0;
  template <class T>
  void collect_components(std::vector<Ref<T>>& out, bool include_inactive) const {
    for_each_object([&](game_object& o) {
      if (include_inactive || o.active_in_hierarchy())
        for (const auto& c : o.components())
          if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending()) out.emplace_back(t);
    });
  }
  // Remembered lists, one per type or tag asked for; each lives on its own so a list handed out
  // stays where it is while others are added.
  struct list_memo_base {
    virtual ~list_memo_base() = default;
    std::uint64_t version = ~std::uint64_t(0);
  };
  template <class T>
  struct list_memo final : list_memo_base {
    std::vector<Ref<T>> items;
  };
  struct tag_memo {
    std::string tag;
    std::uint64_t version = ~std::uint64_t(0);
    std::vector<Ref<game_object>> items;
  };
  [[nodiscard]] list_memo_base* find_list_memo(const void* key) const;
  list_memo_base& keep_list_memo(const void* key, std::unique_ptr<list_memo_base> m) const;
  template <class T>
  [[nodiscard]] list_memo<T>& list_memo_for() const {
    if (list_memo_base* m = find_list_memo(&memo_key<T>)) return static_cast<list_memo<T>&>(*m);
    return static_cast<list_memo<T>&>(keep_list_memo(&memo_key<T>, std::make_unique<list_memo<T>>()));
  }
  // What a tag search reads: lookup_version() and objects marked for destruction.
  [[nodiscard]] std::uint64_t tag_version() const { return lookup_version() + doomed_; }
  template <class F>
  static void walk(transform& t, F& f) {
    f(t.object());
    for (std::size_t i = 0; i < t.children().size(); ++i) walk(*t.children()[i], f);
  }
  game_object& adopt(std::unique_ptr<game_object> obj, game_object* parent);
  void propagate(game_object& obj, bool active);
  void go_live(component& c);
  void go_dead(component& c, bool end_routines = true);
  void rebuild_snapshot();
  void structure_changed() {
    snapshot_dirty_ = true;
    ++structure_version_;
  }
  void run_first_frames();
  void run_physics_steps(int steps);
  void put_system(system_slot slot, std::unique_ptr<scene_system> s);
  template <class F>
  void for_systems(F&& f);
  template <class F>
  void for_live(const std::vector<component*>& list, F&& f);
  void process_destroys();
  void write_keys();
  void destroy_tree(game_object& obj);
  void release(game_object& obj);
  [[nodiscard]] bool runs_now(const component& c) const;
  void report_callback_error(const std::exception& e);
  using copy_map = std::vector<std::pair<handle_target*, handle_target*>>;
  game_object& copy_tree(const game_object& src, game_object* parent, copy_map& map);

  // The pool of one line of copies: parked roots (with their subtrees) and every parked object.
  struct copy_pool {
    std::uint32_t line;
    std::vector<game_object*> roots;
    std::vector<std::unique_ptr<game_object>> parked;
  };
  [[nodiscard]] copy_pool* pool_for(std::uint32_t line);
  [[nodiscard]] static bool poolable(const game_object& obj);
  [[nodiscard]] static bool poolable_source(const game_object& obj);
  game_object& build_parked(const game_object& src, game_object* parent, copy_pool& pool);
  [[nodiscard]] static bool same_shape(const game_object& parked, const game_object& source);
  [[nodiscard]] game_object* take_parked(const game_object& original, copy_pool*& from);
  bool park(game_object& root);
  void park_tree(game_object& obj, copy_pool& pool);
  game_object& refill_tree(const game_object& src, game_object& o, bool is_root, copy_pool& pool, copy_map& map);
  void free_parked(game_object& root, copy_pool& pool);
  void free_pools();

  scene_services services_;
  game_clock clock_;
  routine_scheduler routines_;
  tween_engine tweens_;
  random_source random_;
  std::vector<std::unique_ptr<game_object>> owned_;
  std::vector<transform*> roots_;
  std::vector<component*> snapshot_;
  // The snapshot's components whose type has code for each per-frame callback, in its order.
  std::vector<component*> frame_list_;
  std::vector<component*> late_frame_list_;
  std::vector<component*> physics_step_list_;
  std::vector<std::pair<int, std::size_t>> order_scratch_;
  std::vector<component*> sorted_scratch_;
  std::vector<pending_destroy> destroys_;
  std::vector<copy_pool> pools_;
  copy_map copy_map_;
  std::uint32_t copy_lines_ = 0;
  std::vector<game_object*> destroy_order_, destroy_stack_;
  std::array<std::unique_ptr<scene_system>, system_slot_count> systems_;
  std::string source_file_;
  std::unique_ptr<key_store> own_keys_;
  std::unique_ptr<analytics_service> own_analytics_;
  std::unique_ptr<layer_names> own_layers_;
  bool snapshot_dirty_ = true;
  std::uint64_t structure_version_ = 0;
  std::uint64_t renames_ = 0;
  std::uint64_t activations_ = 0;
  std::uint64_t layout_inputs_ = 0;
  std::uint64_t enables_ = 0;
  std::uint64_t retags_ = 0;
  mutable std::vector<std::pair<const void*, lookup_memo>> memos_;
  mutable std::vector<std::pair<const void*, std::unique_ptr<list_memo_base>>> list_memos_;
  mutable std::vector<std::unique_ptr<tag_memo>> tag_memos_;
  std::uint64_t doomed_ = 0;
  bool first_frames_pending_ = false;
  bool started_ = false;
  bool reload_requested_ = false;
  phase_meter* meter_ = nullptr;
  void lap(frame_phase p) {
    if (meter_) meter_->lap(p);
  }
  bool tearing_down_ = false;
};

}  // namespace engine
