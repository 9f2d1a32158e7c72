/*
 * Keeps a current state and a normalised time for each layer and moves them on in the late frame.
 * The first call that needs them runs prepare(), which builds layers and parameter values from the
 * set-up and resolves the names in the transitions to indices. Setters only write into values_; a
 * switch waits until advance() has moved the layer's time and tested its transitions, whereas
 * play() switches at once. All layers share values_, and its order must hold between two resolves
 * because the transitions keep indices into it.
 */
#include "platform/anim/animator.hpp"

#include <algorithm>

#include "platform/diag/log.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

namespace {

// current_state() returns a reference, so the empty name needs storage that outlives the call.
const std::string no_state;

std::string_view parameter_type_name(anim_parameter_type t) {
  return enum_names(t)[static_cast<std::size_t>(t)];
}

bool is_switch(anim_parameter_type t) {
  return t == anim_parameter_type::boolean || t == anim_parameter_type::trigger;
}

}  // namespace

// Only the settings are taken from `o`. The run-time members keep their initial values, so the
// copy builds its own layers and parameters on first use.
animator::animator(const animator& o)
    : behaviour<animator>(o), animator_settings(o) {}

void animator::fields(field_visitor& v) {
  field(v, "states", states);
  field(v, "transitions", transitions);
  field(v, "parameters", parameters);
  field(v, "speed", speed);
  // The set-up may have been written: names are resolved again before the next frame.
  if (!v.writes()) return;
  // With these lists empty their sizes no longer match the set-up, which makes advance_layer()
  // resolve again. Layer states and parameter values are kept; rebind() is what starts them
  // afresh.
  resolved_.clear();
  leaving_.clear();
}

namespace {

// The parameters' values now, one field per parameter named as the parameter.
class live_values final : public record_access {
 public:
  struct value {
    std::string name;
    anim_parameter_type type;
    float number;
  };
  explicit live_values(std::vector<value> values) : values_(std::move(values)) {}
  [[nodiscard]] std::string_view record_name() const override { return "AnimatorValues"; }
  void visit_fields(field_visitor& v) override {
    // The visitor gets each value as the type its parameter has: a stored 1 shows as true for a
    // boolean or trigger and as 1 for an integer.
    for (value& p : values_) {
      if (is_switch(p.type)) {
        bool on = p.number != 0;
        v.visit(p.name, on);
      } else if (p.type == anim_parameter_type::integer) {
        int n = static_cast<int>(p.number);
        v.visit(p.name, n);
      } else {
        v.visit(p.name, p.number);
      }
    }
  }

 private:
  std::vector<value> values_;
};

}  // namespace

// Everything shown here is a copy, so a visitor that writes does not change the running animator.
void animator::live_fields(field_visitor& v) {
  prepare();
  std::string state = current_state(0);
  float time = normalized_time(0);
  std::vector<std::string> current;
  for (int l = 0; l < layer_count(); ++l) current.push_back(current_state(l));
  std::vector<live_values::value> now;
  for (const parameter_value& p : values_) now.push_back({p.name, p.type, p.value});
  live_values values(std::move(now));
  field(v, "state", state);
  field(v, "normalizedTime", time);
  field(v, "currentStates", current);
  v.visit_record("values", values);
}

void animator::describe(operations<animator>& ops) {
  ops.add("set_bool", &animator::op_set_bool);
  ops.add("set_float", &animator::op_set_float);
  ops.add("set_integer", &animator::op_set_integer);
  ops.add("set_trigger", &animator::op_set_trigger);
  ops.add("play", &animator::op_play);
  ops.add("rebind", &animator::rebind);
}

std::string animator::where() const { return "Animator on '" + object().path() + "'"; }

// The key, not the text, decides what counts as a repeat. rebind() leaves noted_ alone, so a
// restart does not bring the notes back.
void animator::note_once(const std::string& key, const std::string& text) const {
  if (std::find(noted_.begin(), noted_.end(), key) != noted_.end()) return;
  noted_.push_back(key);
  log::debug(where() + ": " + text);
}

// ---------------------------------------------------------------- set-up

void animator::prepare() const {
  if (prepared_) return;
  prepared_ = true;
  // There is at least one layer, and a gap in the numbering still gets one: states on layers 0 and
  // 2 make three layers, the middle one with state -1.
  int layer_count = 1;
  for (const auto& s : states) layer_count = std::max(layer_count, s.layer + 1);
  layers_.assign(static_cast<std::size_t>(layer_count), layer_state{});
  // Walks backwards so that the lowest index is written last and wins: if states 0 and 2 are both
  // on layer 0, it starts in state 0.
  for (std::size_t i = states.size(); i-- > 0;)
    if (states[i].layer >= 0)
      layers_[static_cast<std::size_t>(states[i].layer)].state = static_cast<int>(i);
  values_.clear();
  for (const auto& p : parameters) {
    // Switches are stored as exactly 0 or 1, so a default of 5 on a boolean becomes 1.
    const float v = is_switch(p.type) ? (p.default_value != 0 ? 1.0f : 0.0f) : p.default_value;
    values_.push_back({p.name, p.type, v, true});
  }
  resolve_transitions();
  check_setup();
}

// Needs layers_ and values_ to be built already, as it sizes the target lists by the one and looks
// up slots in the other.
void animator::resolve_transitions() const {
  resolved_.assign(transitions.size(), {});
  leaving_.assign(states.size(), {});
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const anim_transition& t = transitions[i];
    resolved_transition& r = resolved_[i];
    r.any = t.from_any();
    // A state name may occur on several layers, so a transition keeps one target for each. With
    // "Idle" as state 0 on layer 0 and state 3 on layer 1, a transition to it holds 0 and 3.
    for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer)
      r.target_by_layer.push_back(find_state(t.to, layer));
    for (const auto& c : t.conditions) {
      int slot_index = -1;
      for (std::size_t v = 0; v < values_.size() && slot_index < 0; ++v)
        if (values_[v].name == c.parameter) slot_index = static_cast<int>(v);
      // Stays -1 for a name not in values_; conditions_hold() then looks it up by name, as the
      // game may set it later.
      r.parameters.push_back(slot_index);
    }
    if (r.any) continue;
    // Indices are added in rising order, which keeps the scene's order of precedence. Every state
    // with the name gets the transition, whatever its layer.
    for (std::size_t s = 0; s < states.size(); ++s)
      if (states[s].name == t.from) leaving_[s].push_back(static_cast<int>(i));
  }
}

// Mistakes in the scene's set-up are reported once and the faulty parts left out.
void animator::check_setup() const {
  for (const auto& s : states)
    if (s.layer < 0)
      log::warning(where() + ": state '" + s.name + "' has a negative layer and never plays");
  for (const auto& t : transitions) {
    const std::string what =
        "transition from '" + (t.from_any() ? std::string("Any") : t.from) + "' to '" + t.to + "'";
    // An "Any" transition states its own layer; for the others the first state with the source
    // name decides.
    const int layer = t.from_any() ? t.layer : [&] {
      for (const auto& s : states)
        if (s.name == t.from) return s.layer;
      return -1;
    }();
    if (!t.from_any() && layer < 0)
      log::warning(where() + ": " + what + " leaves no state of that name");
    else if (find_state(t.to, layer) < 0)
      log::warning(where() + ": " + what + " goes to no state of that name on layer " +
                   std::to_string(layer));
    if (t.conditions.empty() && !t.has_exit_time)
      log::warning(where() + ": " + what +
                   " has neither conditions nor an exit time and is never taken");
  }
}

int animator::find_state(std::string_view name, int layer) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].layer == layer && states[i].name == name) return static_cast<int>(i);
  return -1;
}

const animator::layer_state* animator::layer_at(int layer) const {
  prepare();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
  return &layers_[static_cast<std::size_t>(layer)];
}

int animator::layer_count() const {
  prepare();
  return static_cast<int>(layers_.size());
}

// ---------------------------------------------------------------- parameters

const animator::parameter_value* animator::find_parameter(std::string_view name) const {
  prepare();
  for (const auto& v : values_)
    if (v.name == name) return &v;
  return nullptr;
}

// Returns the place to write, adding the parameter if it is new. The reference lasts only until
// values_ grows again, so the setters use it at once.
animator::parameter_value& animator::slot(std::string_view name, anim_parameter_type type) const {
  prepare();
  for (auto& v : values_)
    if (v.name == name) {
      // Boolean and trigger may stand in for each other without a note. On a real mismatch the
      // value is still written, and the parameter keeps its first type.
      if (v.listed && v.type != type && !(is_switch(v.type) && is_switch(type)))
        note_once("type:" + v.name,
                  "parameter '" + v.name + "' is a " + std::string(parameter_type_name(v.type)) +
                      " but is set as a " + std::string(parameter_type_name(type)));
      return v;
    }
  note_once("unlisted:" + std::string(name),
            "parameter '" + std::string(name) + "' is not in the scene's list; kept anyway");
  // Appending leaves the slot indices held by resolved transitions valid.
  values_.push_back({std::string(name), type, 0.0f, false});
  return values_.back();
}

// A parameter nobody has set reads as 0, hence false.
float animator::value_of(std::string_view name) const {
  const parameter_value* v = find_parameter(name);
  return v ? v->value : 0.0f;
}

void animator::set_bool(std::string_view name, bool value) {
  slot(name, anim_parameter_type::boolean).value = value ? 1.0f : 0.0f;
}
bool animator::get_bool(std::string_view name) const { return value_of(name) != 0; }
void animator::set_float(std::string_view name, float value) {
  slot(name, anim_parameter_type::number).value = value;
}
float animator::get_float(std::string_view name) const { return value_of(name); }
void animator::set_integer(std::string_view name, int value) {
  slot(name, anim_parameter_type::integer).value = static_cast<float>(value);
}
int animator::get_integer(std::string_view name) const { return static_cast<int>(value_of(name)); }
void animator::set_trigger(std::string_view name) {
  slot(name, anim_parameter_type::trigger).value = 1;
}
void animator::reset_trigger(std::string_view name) {
  slot(name, anim_parameter_type::trigger).value = 0;
}
bool animator::has_parameter(std::string_view name) const {
  return find_parameter(name) != nullptr;
}

// ---------------------------------------------------------------- states

void animator::play(std::string_view state, int layer, float normalized_time) {
  prepare();
  const int index = find_state(state, layer);
  // The layer test refuses a state that code has added on a new layer since layers_ was built.
  if (index < 0 || layer >= static_cast<int>(layers_.size())) {
    log::warning(where() + ": play: no state '" + std::string(state) + "' on layer " +
                 std::to_string(layer));
    return;
  }
  auto& ls = layers_[static_cast<std::size_t>(layer)];
  ls.state = index;
  ls.normalized = std::max(0.0f, normalized_time);
}

void animator::rebind() {
  prepared_ = false;
  // Rebuilds at once, so values set before this call are gone and those set after it are kept.
  prepare();
}

bool animator::is_in_state(std::string_view name, int layer) const {
  const layer_state* ls = layer_at(layer);
  return ls && ls->state >= 0 && states[static_cast<std::size_t>(ls->state)].name == name;
}

const std::string& animator::current_state(int layer) const {
  const layer_state* ls = layer_at(layer);
  return ls && ls->state >= 0 ? states[static_cast<std::size_t>(ls->state)].name : no_state;
}

float animator::normalized_time(int layer) const {
  const layer_state* ls = layer_at(layer);
  return ls ? static_cast<float>(ls->normalized) : 0.0f;
}

std::vector<anim_clip_info> animator::current_clips(int layer) const {
  const layer_state* ls = layer_at(layer);
  if (!ls || ls->state < 0) return {};
  const anim_state& s = states[static_cast<std::size_t>(ls->state)];
  if (s.clip.empty()) return {};
  return {{s.clip, s.length}};
}

// ---------------------------------------------------------------- time and transitions

void animator::on_late_frame() { advance(scene_ref().clock().delta()); }

// Layers run in rising order on shared parameters, so a trigger consumed on layer 0 is already
// cleared when layer 1 tests it.
void animator::advance(float dt) {
  prepare();
  for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) advance_layer(layer, dt);
}

void animator::advance_layer(int layer, float dt) {
  layer_state& ls = layers_[static_cast<std::size_t>(layer)];
  if (ls.state < 0) return;
  const anim_state& s = states[static_cast<std::size_t>(ls.state)];
  // A speed parameter that was never set reads as 0 and holds the state still.
  const float rate =
      speed * s.speed * (s.speed_parameter.empty() ? 1.0f : get_float(s.speed_parameter));
  // With dt 0.5, a rate of 2 and a length of 4, the time grows by 0.5 * 2 / 4 = 0.25. A negative
  // rate runs backwards and stops at 0. A state without a length counts as run through at once, so
  // an exit time of 1 does not hold it.
  ls.normalized = s.length > 0
                      ? std::max(0.0, ls.normalized + static_cast<double>(dt) * rate / s.length)
                      : std::max(ls.normalized, 1.0);
  // Code may add states or transitions after the set-up was read.
  if (resolved_.size() != transitions.size() || leaving_.size() != states.size()) resolve_transitions();
  // Transitions from any state are tried first; one never re-enters the state it leaves.
  const auto try_take = [&](std::size_t i, bool any) {
    const auto& targets = resolved_[i].target_by_layer;
    const int target = targets[static_cast<std::size_t>(layer)];
    // Only "Any" transitions are barred from the current state, since their conditions could
    // otherwise restart it every frame; a transition that names its source may lead back to it.
    if (target < 0 || (any && target == ls.state) || !can_take(i, ls)) return false;
    take(transitions[i], ls, target);
    return true;
  };
  // The first transition taken ends the layer's step, so a chain of states advances by at most one
  // per call.
  for (std::size_t i = 0; i < transitions.size(); ++i)
    if (resolved_[i].any && transitions[i].layer == layer && try_take(i, true)) return;
  for (const int i : leaving_[static_cast<std::size_t>(ls.state)])
    if (try_take(static_cast<std::size_t>(i), false)) return;
}

// All conditions must hold, and an empty list counts as holding. An unset parameter reads as 0, so
// if_false passes, as does less with a threshold above 0.
bool animator::conditions_hold(std::size_t transition) const {
  const anim_transition& t = transitions[transition];
  const std::vector<int>& slots = resolved_[transition].parameters;
  for (std::size_t k = 0; k < t.conditions.size(); ++k) {
    const anim_condition& c = t.conditions[k];
    const float v = slots[k] >= 0 ? values_[static_cast<std::size_t>(slots[k])].value : value_of(c.parameter);
    bool ok = false;
    switch (c.mode) {
      case anim_condition_mode::if_true:
        ok = v != 0;
        break;
      case anim_condition_mode::if_false:
        ok = v == 0;
        break;
      case anim_condition_mode::greater:
        ok = v > c.threshold;
        break;
      case anim_condition_mode::less:
        ok = v < c.threshold;
        break;
      case anim_condition_mode::equals:
        ok = v == c.threshold;
        break;
      case anim_condition_mode::not_equal:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool animator::can_take(std::size_t transition, const layer_state& ls) const {
  const anim_transition& t = transitions[transition];
  // Without this test an empty condition list would hold at once and the state would be left on
  // its first frame.
  if (t.conditions.empty() && !t.has_exit_time) return false;
  // The small margin absorbs rounding in the summed time: 0.9999995 already meets an exit time of
  // 1.
  if (t.has_exit_time && ls.normalized + 1e-6 < t.exit_time) return false;
  return conditions_hold(transition);
}

void animator::take(const anim_transition& t, layer_state& ls, int target) {
  // Only parameters typed as triggers are reset; a boolean tested by the same transition keeps its
  // value. Triggers that no condition of this transition names stay set for others.
  for (const auto& c : t.conditions)
    for (auto& v : values_)
      if (v.name == c.parameter && v.type == anim_parameter_type::trigger) v.value = 0;
  ls.state = target;
  ls.normalized = 0;
}

}  // namespace engine
