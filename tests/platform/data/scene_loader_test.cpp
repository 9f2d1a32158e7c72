/*
 * Loads scenes from fixture files and from inline text, then checks either the objects built or
 * the errors returned. The fixture tests look objects up by path or id and compare references by
 * address, so each load result must outlive the references taken from it. Faulty scenes go through
 * a table in which a case states the file, line, object path, field and message expected for its
 * one problem. The remaining tests cover several problems at once, the moment at which callbacks
 * run, and the limits on objects and bytes.
 */
#include "platform/data/scene_loader.hpp"

#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "platform/data/test_components.hpp"

namespace {

using namespace trackshot_test;

// The source directory is a string literal given by the build. The folder also serves as the base
// for inline scenes, which is how "templates/barrel.json" is found from a text that has no file.
const std::string fixtures = std::string(TRACKSHOT_SOURCE_DIR) + "/tests/fixtures";

// Options stay at their defaults, so a scene that loads is also started.
engine::scene_load_result load_fixture(const engine::component_registry& reg, const std::string& name) {
  return engine::scene_loader(reg).load_file(fixtures + "/" + name);
}

// Throws where the object or component is missing, which GoogleTest reports as a failure of that
// one test, with the path in the text. The reference points into the scene and lasts no longer
// than the load result that owns it.
template <class T>
T& component_at(engine::scene& s, std::string_view path) {
  engine::game_object* o = s.find(path);
  if (!o) throw std::runtime_error("no object at " + std::string(path));
  auto r = o->get_component<T>();
  if (!r) throw std::runtime_error("no component at " + std::string(path));
  return *r;
}

// References are compared by address: a binding must reach the very object in this scene, as one
// of equal name or content would not do.
TEST(SceneLoader, BuildsTheFixtureWithReferencesBoundAndTheSceneStarted) {
  const auto reg = test_registry();
  auto result = load_fixture(reg, "fields.scene.json");
  ASSERT_TRUE(result.ok()) << result.message();
  engine::scene& s = *result.loaded;
  EXPECT_TRUE(s.started());

  Probe& p = component_at<Probe>(s, "#probe");
  EXPECT_EQ(p.Count, 42);
  EXPECT_EQ(p.Temper, Mood::Angry);
  EXPECT_EQ(p.Target.get(), s.find("#partner"));
  EXPECT_EQ(p.Friend.get(), s.find("#partner")->get_component<Partner>().get());
  EXPECT_EQ(p.Anchor.get(), &s.find("/Level/Anchor")->get_transform());
  ASSERT_EQ(p.Targets.size(), 2u);
  EXPECT_EQ(p.Targets[1].get(), s.find("/Level/Anchor"));
  EXPECT_EQ(p.Health.Owner.get(), s.find("#partner"));
  // Layer 1 is checked as absent so that a mask holding all layers cannot pass.
  EXPECT_TRUE(p.Mask.contains(0) && p.Mask.contains(8) && p.Mask.contains(12) && !p.Mask.contains(1));

  // A template field binds the stored template, which stays out of the scene.
  ASSERT_NE(p.Spawn.get(), nullptr);
  EXPECT_TRUE(p.Spawn->is_template());
  EXPECT_EQ(p.Spawn->name(), "Crate");

  engine::game_object& holder = *s.find("#probe");
  EXPECT_EQ(holder.tag(), "Enemy");
  EXPECT_EQ(holder.layer(), 8);
  EXPECT_TRUE(engine::approximately(holder.get_transform().local_position(), {1, 2, 3}));
  // The turn is checked by where the object faces, which does not depend on how the rotation is
  // stored.
  EXPECT_TRUE(engine::approximately(holder.get_transform().forward(), {1, 0, 0}));
}

// Two copies of one template stand side by side, A with overrides and B without. A reads 2 and 7
// where B keeps 1 and 0, so an override that leaked into the template or the other copy would
// show.
TEST(SceneLoader, TemplateCopiesGetOverridesAndIdsOfTheirOwn) {
  const auto reg = test_registry();
  auto result = load_fixture(reg, "fields.scene.json");
  ASSERT_TRUE(result.ok()) << result.message();
  engine::scene& s = *result.loaded;

  EXPECT_EQ(component_at<Partner>(s, "/Level/Crate A").Value, 2);
  EXPECT_EQ(component_at<Partner>(s, "/Level/Crate B").Value, 1);
  EXPECT_EQ(component_at<Probe>(s, "/Level/Crate A/Lid").Count, 7);
  EXPECT_EQ(component_at<Probe>(s, "/Level/Crate B/Lid").Count, 0);
  // "#lid" inside the template means each copy's own lid.
  EXPECT_EQ(component_at<Probe>(s, "/Level/Crate A/Lid").Target.get(), s.find("/Level/Crate A/Lid"));
  EXPECT_EQ(component_at<Probe>(s, "/Level/Crate B/Lid").Target.get(), s.find("/Level/Crate B/Lid"));
  // Ids inside a template are not scene ids; the instance's own id is.
  EXPECT_EQ(s.find("#lid"), nullptr);
  EXPECT_EQ(s.find("#crate_b"), s.find("/Level/Crate B"));
  EXPECT_EQ(s.find("/Level/Crate B")->layer(), 12);
  // The position is the instance's own and is set beside its overrides.
  EXPECT_TRUE(engine::approximately(s.find("/Level/Crate A")->get_transform().local_position(), {5, 0, 0}));
}

// The same kind of template is used in two ways: as the source of an instance in the level, and as
// the target of a field, where it stays a template.
TEST(SceneLoader, FileTemplatesInstanceAndBindAsReferences) {
  const auto reg = test_registry();
  auto result = load_fixture(reg, "fields.scene.json");
  ASSERT_TRUE(result.ok()) << result.message();
  engine::scene& s = *result.loaded;

  engine::game_object* barrel = s.find("/Level/Barrel 1");
  ASSERT_NE(barrel, nullptr);
  EXPECT_FALSE(barrel->active_self());
  EXPECT_EQ(component_at<Partner>(s, "/Level/Barrel 1").Value, 9);
  // The copy is inactive: its components wait to be created until it is activated.
  Witness& cap = component_at<Witness>(s, "/Level/Barrel 1/Cap");
  EXPECT_EQ(cap.created, 0);
  // Activation runs the creation callback before it returns, so the count is 1 on the next line
  // without a frame being run.
  barrel->set_active(true);
  EXPECT_EQ(cap.created, 1);
  EXPECT_TRUE(cap.saw_other);
  // The reference was written inside the template and must lead to this copy's root, not to the
  // template's.
  EXPECT_EQ(cap.Other.get(), barrel);

  Probe& spawner = component_at<Probe>(s, "/Level/Spawner");
  ASSERT_NE(spawner.Spawn.get(), nullptr);
  EXPECT_TRUE(spawner.Spawn->is_template());
  EXPECT_EQ(spawner.Spawn->name(), "Barrel");
}

// With a single copy the id has one possible meaning. The "id in several copies" case in the table
// below is the counterpart: two copies make the same reference an error.
TEST(SceneLoader, AnIdInsideASingleCopyNamesItFromOutside) {
  const auto reg = test_registry();
  // A level kept in a file of its own is instanced once; the scene may name what is inside it.
  auto result = engine::scene_loader(reg).load_text(R"({
    "templates": [{"id": "level", "children": [{"name": "Door", "id": "door"}]}],
    "objects": [{"name": "L1", "template": "level"},
                {"name": "R", "components": [{"type": "Probe", "Target": "#door"}]}]})",
                                                     "inline.scene.json", fixtures);
  ASSERT_TRUE(result.ok()) << result.message();
  engine::scene& s = *result.loaded;
  // The component's reference and a later search by id must agree on the same door.
  EXPECT_EQ(component_at<Probe>(s, "/R").Target.get(), s.find("/L1/Door"));
  EXPECT_EQ(s.find("#door"), s.find("/L1/Door"));
}

// The witness records what it saw inside its callback. Looking at the reference after loading
// could not show whether it was bound in time.
TEST(SceneLoader, ReferencesAreBoundBeforeAnyCallbackRuns) {
  const auto reg = test_registry();
  // The witness comes before the object it names, so only a pass after building can bind it.
  auto result = engine::scene_loader(reg).load_text(R"({"objects": [
      {"name": "W", "components": [{"type": "Witness", "Other": "#later"}]},
      {"name": "Later", "id": "later"}]})",
                                                     "inline.scene.json", fixtures);
  ASSERT_TRUE(result.ok()) << result.message();
  Witness& w = component_at<Witness>(*result.loaded, "/W");
  EXPECT_EQ(w.created, 1);
  EXPECT_TRUE(w.saw_other);
}

// Leaves a caller room to change the scene between building and starting it: components exist and
// can be read, but their creation callback waits for start().
TEST(SceneLoader, UnstartedLoadRunsNoCallback) {
  const auto reg = test_registry();
  engine::scene_load_options options;
  options.start = false;
  auto result = engine::scene_loader(reg).load_text(
      R"({"objects": [{"name": "W", "components": [{"type": "Witness"}]}]})", "inline.scene.json", fixtures,
      options);
  ASSERT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(component_at<Witness>(*result.loaded, "/W").created, 0);
  result.loaded->start();
  EXPECT_EQ(component_at<Witness>(*result.loaded, "/W").created, 1);
}

// One faulty scene and the single error it must give. The text is loaded under the name in
// scene_name with the fixtures folder as its base.
struct broken_case {
  const char* name;
  const char* text;
  std::string file;  // empty: the scene text itself
  int line;
  // Empty when the problem belongs to the file as a whole. A sibling that repeats a name gets an
  // index, so the second "A" is "/A[1]".
  const char* path;
  // For a component's field this starts with the component type, then a dot for a record's member
  // or an index for a list's element: "Probe.Health.MaxValue", "Probe.Numbers[1]".
  const char* field;
  const char* message;  // a part of the message
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of broken_case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const broken_case& c, std::ostream* os) { *os << c.name; }

// Given to load_text as the scene's name, which errors then report as their file. Expected
// messages spell it out, in the "duplicate id" case and in the test of several problems, so a new
// name has to be changed there too.
const std::string scene_name = "broken.scene.json";

// Each text has exactly one problem.
const broken_case broken_cases[] = {
    {"bad JSON", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}", "", 2, "", "", "bad JSON"},
    {"not an object", "[1, 2]", "", 1, "", "", "one JSON object"},
    {"unknown top-level key", "{\n\"object\": []}", "", 2, "", "object", "unknown key 'object'"},
    {"unknown component type",
     "{\"objects\": [\n{\"name\": \"A\", \"components\": [\n  {\"type\": \"Prob\"}]}]}", "", 3, "/A", "Prob",
     "unknown component type 'Prob' (did you mean Probe?)"},
    {"unknown field", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n\"Cuont\": 1}]}]}",
     "", 2, "/A", "Probe.Cuont", "unknown field 'Cuont'"},
    {"wrong type", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n\n\"Count\": \"many\"}]}]}",
     "", 3, "/A", "Probe.Count", "expected an integer, got \"many\""},
    {"wrong type in a record",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"Health\": {\n\"MaxValue\": true}}]}]}",
     "", 2, "/A", "Probe.Health.MaxValue", "expected a number"},
    {"wrong type in a list",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"Numbers\": [1,\n2.5]}]}]}", "", 2,
     "/A", "Probe.Numbers[1]", "expected an integer"},
    {"unknown enum name",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n\"Temper\": \"Sleepy\"}]}]}", "", 2,
     "/A", "Probe.Temper", "one of Calm, Angry, Scared"},
    {"dangling id",
     "{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\", \"components\": [{\"type\": \"Probe\",\n"
     "\"Target\": \"#nobody\"}]}]}]}",
     "", 2, "/A/B", "Probe.Target", "no object or template has the id 'nobody'"},
    {"dangling path",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"Targets\": [\"/A\",\n"
     "\"/Nowhere\"]}]}]}",
     "", 2, "/A", "Probe.Targets[1]", "no object at '/Nowhere'"},
    {"target lacks the component",
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n\"Friend\": \"/A\"}]}]}", "", 2,
     "/A", "Probe.Friend", "'/A' has no Partner component"},
    {"reference not a path", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Probe\",\n\"Target\": \"A\"}]}]}",
     "", 2, "/A", "Probe.Target", "expected a reference"},
    {"duplicate id", "{\"objects\": [{\"name\": \"A\", \"id\": \"x\"},\n{\"name\": \"A\",\n\"id\": \"x\"}]}", "", 3,
     "/A[1]", "id", "duplicate id 'x' (first given at broken.scene.json:1)"},
    {"template includes itself",
     "{\"templates\": [{\"id\": \"t\", \"name\": \"T\", \"children\": [\n{\"name\": \"Again\",\n\"template\": \"t\"}]}]}",
     "", 3, "/T/Again", "template", "the template 't' includes itself: template 't' -> template 't'"},
    {"templates include each other",
     "{\"objects\": [{\"name\": \"L\", \"template\": \"templates/loop_a.json\"}]}", "/templates/loop_b.json", 5,
     "/L/Inner/Back", "template", "includes itself"},
    {"id in several copies",
     "{\"templates\": [{\"id\": \"t\", \"children\": [{\"name\": \"In\", \"id\": \"in\"}]}],\n"
     "\"objects\": [{\"template\": \"t\"}, {\"template\": \"t\"},\n"
     "{\"name\": \"R\", \"components\": [{\"type\": \"Probe\", \"Target\": \"#in\"}]}]}",
     "", 3, "/R", "Probe.Target", "given in several template copies"},
    {"missing template file", "{\"objects\": [{\"name\": \"M\",\n\"template\": \"templates/nothing.json\"}]}", "", 2,
     "/M", "template", "does not exist"},
    {"unknown template name", "{\"objects\": [{\"name\": \"M\",\n\"template\": \"ghost\"}]}", "", 2, "/M", "template",
     "no template 'ghost'"},
    {"bad JSON in a template file", "{\"objects\": [{\"name\": \"M\", \"template\": \"templates/broken.json\"}]}",
     "/templates/broken.json", 4, "", "", "bad JSON"},
    {"unknown object key", "{\"objects\": [{\"name\": \"A\",\n\"colour\": 1}]}", "", 2, "/A", "colour",
     "unknown object key 'colour'"},
    {"bad position", "{\"objects\": [{\"name\": \"A\",\n\"position\": [1, 2]}]}", "", 2, "/A", "position",
     "expected [x, y, z]"},
    {"unknown layer", "{\"objects\": [{\"name\": \"A\",\n\"layer\": \"Sky\"}]}", "", 2, "/A", "layer",
     "no layer is named \"Sky\""},
    {"override of a missing object",
     "{\"objects\": [{\"name\": \"C\", \"template\": \"barrel\", \"overrides\": {\n\"Lid\": {}}}]}", "", 2,
     "/C", "overrides", "the template has no object at 'Lid'"},
    {"override of a missing component",
     "{\"objects\": [{\"name\": \"C\", \"template\": \"barrel\", \"overrides\": {\"Cap\": {\n\"Probe\": {}}}}]}", "",
     2, "/C/Cap", "Probe", "has no component Probe"},
    {"overrides without a template", "{\"objects\": [{\"name\": \"A\",\n\"overrides\": {}}]}", "", 2, "/A",
     "overrides", "only to an instance"},
    {"key given twice", "{\"objects\": [{\"name\": \"A\",\n\"name\": \"B\"}]}", "", 2, "", "name", "given twice"},
    {"layer name taken", "{\"layers\": {\"10\": \"Props\",\n\"20\": \"Props\"}}", "", 2, "", "layers", "already layer 10"},
};

// Holds no state: each case builds its own registry and loads its own text.
class BrokenScene : public testing::TestWithParam<broken_case> {};

TEST_P(BrokenScene, ReportsFileLinePathAndField) {
  const broken_case& c = GetParam();
  const auto reg = test_registry();
  auto result = engine::scene_loader(reg).load_text(c.text, scene_name, fixtures);
  EXPECT_FALSE(result.ok());
  // One fault must give one error. A follow-on complaint, such as a second error caused by the
  // first, fails the case as surely as a missing one.
  ASSERT_EQ(result.errors.size(), 1u) << result.message();
  const engine::load_error& e = result.errors[0];
  // A fault inside a template file is reported against that file and not against the scene that
  // uses it. The table gives such a file relative to the fixtures folder, with a leading slash.
  EXPECT_EQ(e.file, c.file.empty() ? scene_name : fixtures + c.file);
  EXPECT_EQ(e.line, c.line);
  EXPECT_EQ(e.object_path, c.path);
  EXPECT_EQ(e.field, c.field);
  // The table holds part of the message, so wording around that part may change freely.
  EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
}

// Names the cases after their text in the table, so a failure can be found, and run alone, by
// name.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenScene, testing::ValuesIn(broken_cases),
                         [](const testing::TestParamInfo<broken_case>& i) {
                           // Test names may hold letters, digits and underscores, so "bad JSON"
                           // becomes "bad_JSON". Case names must still differ after this, as
                           // GoogleTest refuses duplicates.
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           // The cast above matters because std::isalnum is undefined for negative
                           // values, which a plain char can hold.
                           return n;
                         });

// The loader has to carry on after a fault: the unknown type in A must not hide B's problems, nor
// B's bad position those of its component.
TEST(SceneLoader, ReportsEveryProblemInOneMessage) {
  const auto reg = test_registry();
  auto result = engine::scene_loader(reg).load_text(R"({"objects": [
    {"name": "A", "components": [{"type": "Nope"}]},
    {"name": "B", "position": "up", "components": [{"type": "Probe", "Count": false, "Target": "#gone"}]}
  ]})",
                                                     scene_name, fixtures);
  EXPECT_FALSE(result.ok());
  // One for the type "Nope", then three in B: its position, its Count and its Target. The dangling
  // reference is reported even though earlier steps had failed.
  ASSERT_EQ(result.errors.size(), 4u) << result.message();
  const std::string m = result.message();
  EXPECT_NE(m.find("4 problems"), std::string::npos);
  EXPECT_NE(m.find("broken.scene.json:2: /A Nope: unknown component type 'Nope'"), std::string::npos) << m;
  EXPECT_NE(m.find("broken.scene.json:3: /B position:"), std::string::npos) << m;
  EXPECT_NE(m.find("/B Probe.Count:"), std::string::npos) << m;
  EXPECT_NE(m.find("/B Probe.Target: no object or template has the id 'gone'"), std::string::npos) << m;
}

// The wrong Count sits in the template's own text, so three instances must still give one error
// and not three or four.
TEST(SceneLoader, AProblemInATemplateShowsOnceForAllItsCopies) {
  const auto reg = test_registry();
  auto result = engine::scene_loader(reg).load_text(R"({
    "templates": [{"id": "t", "components": [{"type": "Probe", "Count": "x"}]}],
    "objects": [{"template": "t"}, {"template": "t"}, {"template": "t"}]})",
                                                     scene_name, fixtures);
  ASSERT_EQ(result.errors.size(), 1u) << result.message();
}

// A file that cannot be read comes back as an ordinary error in the result, so callers need no
// separate path for it.
TEST(SceneLoader, MissingSceneFileIsAnErrorNotACrash) {
  const auto reg = test_registry();
  auto result = engine::scene_loader(reg).load_file(fixtures + "/no_such.scene.json");
  EXPECT_FALSE(result.ok());
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_NE(result.errors[0].message.find("cannot be read"), std::string::npos);
}

// No template here includes itself, so the check for cycles cannot stop this growth; the limit on
// objects has to.
TEST(SceneLoader, TemplatesInstancingEachOtherWithoutEndAreBounded) {
  const auto reg = test_registry();
  engine::scene_load_options options;
  options.max_objects = 500;
  // Each level doubles: 2^20 objects if nothing stopped it.
  std::string text = R"({"templates": [{"id": "t0", "name": "Leaf"})";
  // Each new template holds two instances of the one before it. Counting parents, t0 is 1 object,
  // t1 is 3, t2 is 7 and t8 is 511, which already passes the limit of 500 on its own.
  for (int i = 1; i <= 20; ++i)
    text += ", {\"id\": \"t" + std::to_string(i) + "\", \"children\": [{\"template\": \"t" + std::to_string(i - 1) +
            "\"}, {\"template\": \"t" + std::to_string(i - 1) + "\"}]}";
  text += "]}";
  // There is no "objects" list in the text: the templates alone are enough to reach the limit.
  auto result = engine::scene_loader(reg).load_text(text, scene_name, fixtures, options);
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.message().find("more than 500 objects"), std::string::npos) << result.message();
}

TEST(SceneLoader, AFileOverTheSizeLimitIsRefusedAtOnceNamingTheLimit) {
  const auto reg = test_registry();
  engine::scene_load_options options;
  options.max_bytes = 1000;
  // The name alone is 2000 characters, twice the limit, while the scene is otherwise valid, so
  // size is the sole reason to refuse it.
  const std::string big = R"({"objects": [{"name": ")" + std::string(2000, 'x') + R"("}]})";
  const auto result = engine::scene_loader(reg).load_text(big, scene_name, fixtures, options);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.message().find("more than the limit of 1000 (scene_load_options::max_bytes raises it)"),
            std::string::npos)
      << result.message();
  options.max_bytes = 100;  // the scene fits, its template file (176 bytes) does not
  // This text is 52 bytes and passes the limit of 100, which shows that the limit applies to each
  // file read and not just to the scene.
  const auto tpl = engine::scene_loader(reg).load_text(R"({"objects": [{"template": "templates/barrel.json"}]})",
                                                       scene_name, fixtures, options);
  ASSERT_FALSE(tpl.ok());
  // The 176 is the real size of the fixture, so any edit to barrel.json that changes its length
  // has to be followed here.
  EXPECT_NE(tpl.message().find("barrel.json is 176 bytes, more than the limit of 100"), std::string::npos)
      << tpl.message();
}

}  // namespace
