// A copy of an object (a template instance) carries every setting its components list, for the
// engine components whose copies leave their running state behind.

#include <gtest/gtest.h>

#include "platform/data/builtin_components.hpp"
#include "platform/data/json_field_writer.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/scene/scene.hpp"

namespace {

// The object is inactive, so its components hold settings without having been created and run.
// Each component needs at least one value that differs from its default, or the last check of the
// test fails.
constexpr std::string_view scene_text = R"({
  "objects": [
    { "name": "Original", "active": false, "components": [
      { "type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 0.25, "useGravity": false,
        "isKinematic": true, "freezeRotation": true },
      { "type": "NavMeshAgent", "speed": 7, "angular_speed": 90, "acceleration": 2,
        "stopping_distance": 1.5, "auto_braking": false, "update_rotation": false },
      { "type": "AudioSource", "clip": "shot", "volume": 0.5, "pitch": 2, "loop": true,
        "play_on_awake": false },
      { "type": "Animator", "speed": 2,
        "states": [ { "name": "Idle", "length": 2 }, { "name": "Run", "length": 0.5 } ],
        "transitions": [ { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "go", "mode": "if" } ] } ],
        "parameters": [ { "name": "go", "type": "bool", "default_value": 1 } ] }
    ] }
  ]
})";

// Both objects' components are written out as JSON and compared, so the test names no field
// itself. A setting newly added to a component is proved to be copied once the scene text gives it
// a value other than its default, as two defaults compare equal either way.
TEST(ComponentCopy, ACopyCarriesEverySettingTheComponentLists) {
  engine::component_registry registry;
  engine::register_builtin_components(registry);
  auto result = engine::scene_loader(registry).load_text(scene_text, "copy.scene.json", ".", {});
  ASSERT_TRUE(result.ok()) << result.message();
  engine::scene& s = *result.loaded;
  engine::game_object& original = *s.find("/Original");
  engine::game_object& copy = s.instantiate(original);
  ASSERT_EQ(copy.components().size(), original.components().size());
  // Components are paired by position, so a copy must keep their number and order; the type check
  // stops the test before two unlike components are compared.
  for (std::size_t i = 0; i < original.components().size(); ++i) {
    engine::component& from = *original.components()[i];
    engine::component& to = *copy.components()[i];
    ASSERT_EQ(from.type_name(), to.type_name());
    const nlohmann::json written = engine::write_fields(from);
    EXPECT_EQ(engine::write_fields(to), written) << from.type_name();
    // The scene's values, not the defaults, are what the copy holds.
    EXPECT_NE(written, engine::write_fields(*registry.find(from.type_name())->create())) << from.type_name();
  }
}

}  // namespace
