#pragma once
// Component "Animator": a state machine over named clips, driven by named parameters.
//
// Each layer plays one state at a time; its normalised time grows by game time × animator
// speed × state speed / clip length (1 = one run through the clip; it keeps growing past 1,
// and a looping clip shows its fractional part). After the time moves, the layer takes at most
// one transition: the "Any" transitions of the layer first, then those leaving its state, in
// scene order; the first whose conditions all hold (and whose exit time has come, if it has
// one) switches the state at once, starting at normalised time 0, and consumes the triggers
// it tested. There is no blending: the state is data that the game reads and the renderer may
// show.
//
// Time moves in late_frame, so parameters set during the frame act in the same frame. A
// disabled animator (or one on an inactive object) freezes where it is; its parameters and
// play() still take effect and show when it runs again.
//
// Parameters the scene does not list are still kept (the game sets names that a scene may not
// use); the first time each such name is met a debug line says so.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_setup.hpp"
#include "platform/scene/component.hpp"

namespace engine {

template <class T>
class operations;

struct anim_clip_info {
  std::string name;
  float length;
  friend bool operator==(const anim_clip_info&, const anim_clip_info&) = default;
};

// Everything fields() lists (the set-up), copied whole into a template's copy.
struct animator_settings {
  std::vector<anim_state> states;  // the first state of each layer is where it starts
  std::vector<anim_transition> transitions;
  std::vector<anim_parameter> parameters;
  float speed = 1;
};

class animator : public behaviour<animator>, public animator_settings {
 public:
  static constexpr std::string_view component_name = "Animator";

  animator() = default;
  // Copies the set-up; the copy starts afresh in its default states.
  animator(const animator& o);
  animator& operator=(const animator&) = delete;

  void fields(field_visitor& v) override;
  // "state" and "normalizedTime" of layer 0, "currentStates" of every layer, and "values": each
  // parameter's value now, by name.
  void live_fields(field_visitor& v) override;
  static void describe(operations<animator>& ops);

  void set_bool(std::string_view name, bool value);
  [[nodiscard]] bool get_bool(std::string_view name) const;
  void set_float(std::string_view name, float value);
  [[nodiscard]] float get_float(std::string_view name) const;
  void set_integer(std::string_view name, int value);
  [[nodiscard]] int get_integer(std::string_view name) const;
  // A trigger stays set until a transition that tests it is taken, or until reset.
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  // Listed by the scene or set since.
  [[nodiscard]] bool has_parameter(std::string_view name) const;

  // Switches the layer to the named state at once, at the given normalised time.
  void play(std::string_view state, int layer = 0, float normalized_time = 0);
  // Back to the start: every layer in its first state at time 0 and every parameter at its
  // listed default (parameters set by the game but not listed are dropped).
  void rebind();

  [[nodiscard]] bool is_in_state(std::string_view name, int layer = 0) const;
  // The state's name; empty when the layer has no states.
  [[nodiscard]] const std::string& current_state(int layer = 0) const;
  // The state's index in `states`; -1 when the layer has no states.
  [[nodiscard]] int current_state_index(int layer = 0) const;
  // Moves whenever the set-up may have been written (a field visit), so what a reader worked
  // out from the states' names can be kept until then.
  [[nodiscard]] std::uint64_t setup_version() const { return setup_version_; }
  [[nodiscard]] float normalized_time(int layer = 0) const;
  // What plays on the layer now: the current state's clip, or nothing for a state without one.
  [[nodiscard]] std::vector<anim_clip_info> current_clips(int layer = 0) const;
  [[nodiscard]] int layer_count() const;

  // Moves time on by dt game seconds and takes transitions; late_frame calls it each frame.
  void advance(float dt);
  void on_late_frame() override;

 private:
  struct layer_state {
    int state = -1;
    double normalized = 0;
  };
  struct parameter_value {
    std::string name;
    anim_parameter_type type;
    float value;
    bool listed;
  };

  void prepare() const;
  void check_setup() const;
  [[nodiscard]] parameter_value& slot(std::string_view name, anim_parameter_type type) const;
  [[nodiscard]] const parameter_value* find_parameter(std::string_view name) const;
  [[nodiscard]] float value_of(std::string_view name) const;
  [[nodiscard]] int find_state(std::string_view name, int layer) const;
  [[nodiscard]] const layer_state* layer_at(int layer) const;
  [[nodiscard]] bool conditions_hold(std::size_t transition) const;
  [[nodiscard]] bool can_take(std::size_t transition, const layer_state& ls) const;
  void resolve_transitions() const;
  void take(const anim_transition& t, layer_state& ls, int target);
  void advance_layer(int layer, float dt);
  void note_once(const std::string& key, const std::string& text) const;
  [[nodiscard]] std::string where() const;

  // Operations for UI bindings and the automation script.
  void op_set_bool(const std::string& n, bool v) { set_bool(n, v); }
  void op_set_float(const std::string& n, float v) { set_float(n, v); }
  void op_set_integer(const std::string& n, int v) { set_integer(n, v); }
  void op_set_trigger(const std::string& n) { set_trigger(n); }
  void op_play(const std::string& s, int layer, float t) { play(s, layer, t); }

  // Built lazily from the set-up, so an animator whose object was never active still answers.
  mutable bool prepared_ = false;
  mutable std::vector<layer_state> layers_;
  mutable std::vector<parameter_value> values_;
  mutable std::vector<std::string> noted_;
  // Names in the set-up resolved once to indices, so a frame compares no strings; what a frame
  // reads of the transitions lies in three flat lists, so it touches few places in memory.
  struct resolved_condition {
    int slot;  // the parameter's slot in values_, -1 for a name not listed
    anim_condition_mode mode;
    float threshold;
  };
  struct resolved_transition {
    bool any = false;
    bool has_exit_time = false;
    int layer = 0;
    float exit_time = 1;
    std::size_t first_target = 0;  // in targets_: the state it goes to on each layer, -1 for none
    std::size_t first_condition = 0;  // in conditions_
    std::size_t condition_count = 0;
  };
  mutable std::vector<resolved_transition> resolved_;
  mutable std::vector<int> targets_;
  mutable std::vector<resolved_condition> conditions_;
  mutable std::vector<std::vector<int>> leaving_;  // per state, the transitions that leave it, in order
  std::uint64_t setup_version_ = 0;
};

}  // namespace engine
