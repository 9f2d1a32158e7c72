/*
 * Gives the scene, schema and field-row tests a small set of components with known names and
 * defaults. Each type passes its members to a visitor in fields(), and that one listing is what
 * the tests rely on for loading, describing and editing. Probe holds the wide range of field
 * kinds, Partner is a target for typed references, and Witness records what happens at creation.
 * test_registry() puts all three in a registry.
 */
#pragma once
// Component types for scene-file tests: one field of every kind the registry knows.

#include <string>
#include <vector>

#include "platform/data/component_registry.hpp"
#include "platform/scene/fields.hpp"

namespace trackshot_test {

enum class Mood { Calm, Angry, Scared };
// Found through the argument's type; its value is not used. Names are matched to enumerators by
// position, so Angry, with value 1, must stay at names[1].
inline std::span<const std::string_view> enum_names(Mood) {
  static constexpr std::string_view names[] = {"Calm", "Angry", "Scared"};
  return names;
}

// A plain record and not a component. It appears in Probe both by itself and in a list, and its
// Owner puts a reference one level down.
struct Stat {
  static constexpr std::string_view record_name = "Stat";
  float MaxValue = 100;
  float Value = 50;
  engine::Ref<engine::game_object> Owner;
  void fields(engine::field_visitor& v) {
    engine::field(v, "MaxValue", MaxValue);
    engine::field(v, "Value", Value);
    engine::field(v, "Owner", Owner);
  }
};

class Partner : public engine::behaviour<Partner> {
 public:
  static constexpr std::string_view component_name = "Partner";
  int Value = 0;
  void fields(engine::field_visitor& v) override { engine::field(v, "Value", Value); }
};

// Field names are the keys used in scene texts and script lines, and the defaults are checked by
// the schema test, so a change here reaches the fixtures and expected values.
class Probe : public engine::behaviour<Probe> {
 public:
  static constexpr std::string_view component_name = "Probe";
  bool Flag = false;
  int Count = 0;
  float Speed = 1;
  std::string Label = "none";
  engine::vec2 Pad{0, 0};
  engine::vec3 Offset{0, 0, 0};
  engine::quat Turn{1, 0, 0, 0};
  engine::color Tint{};
  engine::layer_mask Mask{};
  Mood Temper = Mood::Calm;
  engine::Ref<engine::game_object> Target;
  engine::Ref<engine::transform> Anchor;
  engine::Ref<Partner> Friend;
  // Has the same type as Target. Whether it holds a template or a scene object depends on what the
  // scene file names.
  engine::Ref<engine::game_object> Spawn;
  std::vector<int> Numbers;
  std::vector<engine::Ref<engine::game_object>> Targets;
  Stat Health;
  std::vector<Stat> Stats;

  void fields(engine::field_visitor& v) override {
    engine::field(v, "Flag", Flag);
    engine::field(v, "Count", Count);
    engine::field(v, "Speed", Speed);
    engine::field(v, "Label", Label);
    engine::field(v, "Pad", Pad);
    engine::field(v, "Offset", Offset);
    engine::field(v, "Turn", Turn);
    engine::field(v, "Tint", Tint);
    engine::field(v, "Mask", Mask);
    engine::field(v, "Temper", Temper);
    engine::field(v, "Target", Target);
    engine::field(v, "Anchor", Anchor);
    engine::field(v, "Friend", Friend);
    engine::field(v, "Spawn", Spawn);
    engine::field(v, "Numbers", Numbers);
    engine::field(v, "Targets", Targets);
    engine::field(v, "Health", Health);
    engine::field(v, "Stats", Stats);
  }
  // Operations are published under these names in this order; the schema test expects Add first,
  // with one integer parameter.
  static void describe(engine::operations<Probe>& ops) {
    ops.add("Add", &Probe::Add);
    ops.add("Rename", &Probe::Rename);
    ops.add("Aim", &Probe::Aim);
    ops.add("Reload", &Probe::Reload);
  }
  void Add(int n) { Count += n; }
  void Rename(std::string s) { Label = std::move(s); }
  void Aim(engine::game_object* o) { Target = o; }
  // What a continue button does: the scene is built again from its file.
  void Reload() { scene_ref().request_reload(); }
};

// Notes what it saw when it was created: references are bound before any callback runs.
class Witness : public engine::behaviour<Witness> {
 public:
  static constexpr std::string_view component_name = "Witness";
  engine::Ref<engine::game_object> Other;
  // Left out of fields() along with the counter, so a scene file cannot set either; they change in
  // the callback alone.
  bool saw_other = false;
  // A count and not a flag, so that a callback run twice would show as 2.
  int created = 0;
  void fields(engine::field_visitor& v) override { engine::field(v, "Other", Other); }
  void on_created() override {
    ++created;
    saw_other = Other.get() != nullptr;
  }
};

inline engine::component_registry test_registry() {
  engine::component_registry r;
  r.add<Probe>();
  r.add<Partner>();
  r.add<Witness>();
  return r;
}

}  // namespace trackshot_test
