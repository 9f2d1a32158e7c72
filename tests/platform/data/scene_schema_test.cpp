/*
 * Builds the schema for the three test component types and reads parts of the resulting JSON.
 * Component types, their override forms and records have definitions of their own under "$defs",
 * and the checks follow the references between them.
 */
#include "platform/data/scene_schema.hpp"

#include <gtest/gtest.h>

#include "platform/data/test_components.hpp"

namespace {

using nlohmann::json;

// Expected values mirror the field list of Probe, so a renamed field or a changed default there
// has to be changed here as well.
TEST(SceneSchema, DescribesEveryFieldOfEveryRegisteredType) {
  const json schema = engine::scene_schema(trackshot_test::test_registry());
  const json& defs = schema["$defs"];
  const json& probe = defs["component.Probe"]["properties"];
  EXPECT_EQ(probe["type"]["const"], "Probe");
  EXPECT_EQ(probe["Flag"]["type"], "boolean");
  EXPECT_EQ(probe["Count"]["type"], "integer");
  EXPECT_EQ(probe["Count"]["default"], 0);
  EXPECT_EQ(probe["Speed"]["type"], "number");
  EXPECT_EQ(probe["Label"]["default"], "none");
  EXPECT_EQ(probe["Offset"]["maxItems"], 3);
  EXPECT_EQ(probe["Pad"]["maxItems"], 2);
  EXPECT_EQ(probe["Temper"]["enum"], json({"Calm", "Angry", "Scared"}));
  EXPECT_TRUE(probe["Friend"].contains("anyOf"));
  EXPECT_NE(probe["Friend"]["description"].get<std::string>().find("Partner"), std::string::npos);
  EXPECT_EQ(probe["Numbers"]["items"]["type"], "integer");
  // A record is defined once and referred to, both from a single field and from the items of a
  // list.
  EXPECT_EQ(probe["Health"]["$ref"], "#/$defs/record.Stat");
  EXPECT_EQ(probe["Stats"]["items"]["$ref"], "#/$defs/record.Stat");
  EXPECT_EQ(defs["record.Stat"]["properties"]["MaxValue"]["type"], "number");
  EXPECT_EQ(defs["component.Probe"]["additionalProperties"], false);
  EXPECT_EQ(defs["component.Probe"]["x-operations"][0], json({{"name", "Add"}, {"parameters", {"integer"}}}));

  // A component entry is checked against its own type's fields, chosen by "type".
  EXPECT_EQ(defs["component"]["properties"]["type"]["enum"], json({"Probe", "Partner", "Witness"}));
  // One rule per registered type, in the order of registration, so index 1 is Partner. Reordering
  // test_registry() would break these checks.
  ASSERT_EQ(defs["component"]["allOf"].size(), 3u);
  EXPECT_EQ(defs["component"]["allOf"][1]["then"]["$ref"], "#/$defs/component.Partner");
  // Overrides name component types and take their fields without "type".
  EXPECT_EQ(defs["override"]["properties"]["Partner"]["$ref"], "#/$defs/fields.Partner");
  EXPECT_FALSE(defs["fields.Partner"]["properties"].contains("type"));
}

}  // namespace
