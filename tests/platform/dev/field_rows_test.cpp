// The workbench's view of a component's fields, and its edits made as script lines: one row
// per registered field in its kind, and each kind's edit reading back as it was made.

#include "platform/dev/field_rows.hpp"

#include <gtest/gtest.h>

#include "platform/app/automation.hpp"
#include "platform/data/test_components.hpp"
#include "platform/scene/component.hpp"
#include "platform/store/key_store.hpp"

namespace {

using nlohmann::json;
using engine::field_kind;
using engine::field_row;

// The folder with the scene file that every test here starts from.
const std::string fixtures = std::string(TRACKSHOT_SOURCE_DIR) + "/tests/fixtures";

// Each test gets its own running scene with a driver on top, and keys that live in memory, so
// edits made by one test do not reach another.
class FieldRows : public testing::Test {
 protected:
  // The services hold a pointer to keys_, so it is set up before the runner is made. The load is
  // checked with EXPECT because ASSERT returns from the function, which a constructor does not
  // allow.
  FieldRows() : keys_(engine::key_store::in_memory()) {
    engine::scene_services services;
    services.keys = &keys_;
    runner_ = std::make_unique<engine::scene_runner>(registry_, services,
                                                     engine::scene_runner::settings{fixtures + "/fields.scene.json"});
    EXPECT_TRUE(runner_->load().empty());
    driver_ = std::make_unique<engine::automation>(*runner_);
  }
  engine::scene& scene() { return runner_->current(); }
  // Takes the first component of the object, so a second Probe added by a test does not change
  // what this returns.
  engine::component& probe() { return *scene().find("#probe")->components().front(); }
  std::vector<field_row> rows() { return engine::field_rows(probe(), scene().layers()); }
  // The pointer leads into a vector that the next call replaces. Use it before calling row()
  // again, and do not hold two at once. A null means that no row has that name.
  const field_row* row(const std::string& name) {
    static std::vector<field_row> kept;
    kept = rows();
    for (const field_row& r : kept)
      if (r.name == name) return &r;
    return nullptr;
  }
  // Sends the line the way a script would and gives back its JSON answer, with "ok" and, after a
  // failure, "error".
  json run(const std::string& line) { return driver_->run_line(line); }

  // Members are destroyed in reverse order, so the driver goes before the runner it refers to, and
  // the runner before the keys and registry it was given. Keep this order when adding members.
  engine::component_registry registry_ = trackshot_test::test_registry();
  engine::key_store keys_;
  std::unique_ptr<engine::scene_runner> runner_;
  std::unique_ptr<engine::automation> driver_;
};

// The expected values are those of fields.scene.json; a change to the fixture has to be followed
// in the table.
TEST_F(FieldRows, EachFieldShowsInItsKindWithItsValue) {
  struct expected {
    const char* name;
    field_kind kind;
    json value;
    // Counts how deep a row is nested: 0 for a component's own field, 1 for a member of its
    // record.
    int depth = 0;
  };
  const expected table[] = {
      {"Flag", field_kind::boolean, true},
      {"Count", field_kind::integer, 42},
      {"Speed", field_kind::number, 2.5},
      {"Label", field_kind::text, "hello world"},
      {"Pad", field_kind::vector2, {1.5, -2}},
      {"Offset", field_kind::vector3, {0.25, 1, -3}},
      {"Turn", field_kind::rotation, {30, 45, 15}},
      {"Tint", field_kind::colour, "#ff8000c0"},
      {"Mask", field_kind::layers, {"Default", "Characters", "Props"}},
      {"Temper", field_kind::choice, "Angry"},
      {"Target", field_kind::reference, "#partner"},
      {"Anchor", field_kind::reference, "/Level/Anchor"},
      {"Numbers", field_kind::list, {3, 1, 4}},
      {"Health", field_kind::record, json::object()},
      {"Health.Value", field_kind::number, 75.5, 1},
      {"Health.Owner", field_kind::reference, "#partner", 1},
  };
  for (const expected& e : table) {
    const field_row* r = row(e.name);
    // Stops here when a row is missing, as the lines below read through the pointer.
    ASSERT_NE(r, nullptr) << e.name;
    EXPECT_EQ(r->kind, e.kind) << e.name;
    EXPECT_EQ(r->depth, e.depth) << e.name;
    // Angles are worked out from a stored rotation and come back with small rounding errors, so
    // they are compared within a thousandth and the other kinds exactly.
    if (e.kind == field_kind::rotation) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(r->value[i].get<float>(), e.value[i].get<float>(), 1e-3) << e.name;
    } else {
      EXPECT_EQ(r->value, e.value) << e.name;
    }
  }
  EXPECT_EQ(row("Temper")->choices, (std::vector<std::string>{"Calm", "Angry", "Scared"}));
  // A row's name is the full path used for edits, while its label is the last part alone.
  EXPECT_EQ(row("Health.Value")->label, "Value");
}

// What is sent and what is read back are listed apart because a kind may have a different form for
// display: the colour [1, 0, 0, 1] reads as "#ff0000ff".
TEST_F(FieldRows, AnEditOfEachKindIsAScriptLineThatReadsBack) {
  struct edit {
    const char* field;
    json sent;
    json reads;
  };
  const edit table[] = {
      {"Flag", false, false},
      {"Count", -7, -7},
      {"Speed", 0.125, 0.125},
      {"Label", "two \"quoted\" words", "two \"quoted\" words"},
      {"Pad", {3, 4}, {3, 4}},
      {"Offset", {1, 2, 3}, {1, 2, 3}},
      {"Turn", {0, 90, 0}, {0, 90, 0}},
      {"Tint", {1, 0, 0, 1}, "#ff0000ff"},
      {"Mask", {"Default"}, {"Default"}},
      {"Temper", "Scared", "Scared"},
      {"Target", "/Level/Anchor", "/Level/Anchor"},
      {"Friend", nullptr, nullptr},
      {"Numbers", {9, 8}, {9, 8}},
      {"Health.Value", 3, 3},
  };
  for (const edit& e : table) {
    // The helper has to quote the value so that it survives as one script line; the label with
    // quotes inside it tests that.
    const std::string line = engine::set_field_line(probe(), e.field, e.sent);
    const json answer = run(line);
    // The default of false makes an answer without "ok" count as a failure.
    ASSERT_TRUE(answer.value("ok", false)) << line << " -> " << answer.dump();
    ASSERT_NE(row(e.field), nullptr) << e.field;
    EXPECT_EQ(row(e.field)->value, e.reads) << line;
  }
  // The table set Health.Value to 3 in the same scene, so 150 here is the fixture's own value,
  // untouched by that edit.
  EXPECT_EQ(row("Health.MaxValue")->value, 150) << "a member's edit leaves the others";
}

// The panel keeps its rows from frame to frame and rewrites them in place: after any edit they
// must read as rows made afresh.
TEST_F(FieldRows, RowsKeptFromFrameToFrameFollowEveryEdit) {
  std::vector<field_row> kept;
  engine::refresh_field_rows(probe(), scene().layers(), kept);
  // Refreshes the kept rows, then compares them with rows built from nothing. An ASSERT inside
  // leaves this lambda alone, so the calling test goes on to its next edit.
  const auto same_as_fresh = [&](const std::string& after) {
    engine::refresh_field_rows(probe(), scene().layers(), kept);
    const std::vector<field_row> fresh = rows();
    ASSERT_EQ(kept.size(), fresh.size()) << after;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_EQ(kept[i].name, fresh[i].name) << after;
      EXPECT_EQ(kept[i].kind, fresh[i].kind) << after << " " << fresh[i].name;
      EXPECT_EQ(kept[i].value, fresh[i].value) << after << " " << fresh[i].name;
      EXPECT_EQ(kept[i].text, fresh[i].text) << after << " " << fresh[i].name;
      EXPECT_EQ(kept[i].target, fresh[i].target) << after << " " << fresh[i].name;
      EXPECT_EQ(kept[i].choices, fresh[i].choices) << after << " " << fresh[i].name;
    }
  };
  same_as_fresh("nothing");
  // The order is chosen to leave old data in reused rows: a long label is followed by an empty
  // one, a target by null, and a list of five by an empty list. Anything not cleared in the row
  // would then differ from a fresh one.
  for (const char* line : {"set #probe Probe.Flag false", "set #probe Probe.Label \"a much longer label than before\"",
                           "set #probe Probe.Label \"\"", "set #probe Probe.Pad [7, 8]", "set #probe Probe.Turn [0, 90, 0]",
                           "set #probe Probe.Tint [1, 0, 0, 1]", "set #probe Probe.Mask [\"Props\"]",
                           "set #probe Probe.Temper \"Scared\"", "set #probe Probe.Target \"/Level/Anchor\"",
                           "set #probe Probe.Target null", "set #probe Probe.Numbers [1, 2, 3, 4, 5]",
                           "set #probe Probe.Numbers []", "set #probe Probe.Health.Value 3",
                           "set #probe Probe.Health.Owner \"/Level/Anchor\""}) {
    ASSERT_TRUE(run(line).value("ok", false)) << line;
    same_as_fresh(line);
  }
  // The same rows then show another component: each row is made over for its new field.
  engine::game_object& holder = *scene().find("#probe");
  // Starts from rows filled with the first Probe's edited values, while the new component holds
  // defaults, so a value left over from the first would be seen.
  std::vector<field_row> other = kept;
  auto& second = holder.add_component<trackshot_test::Probe>();
  engine::refresh_field_rows(second, scene().layers(), other);
  const std::vector<field_row> fresh = engine::field_rows(second, scene().layers());
  ASSERT_EQ(other.size(), fresh.size());
  for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(other[i].value, fresh[i].value) << fresh[i].name;
}

// The append form must keep the text already in the string and add the same path that path()
// returns, for all objects in the scene.
TEST_F(FieldRows, AnAppendedPathIsTheObjectsPath) {
  // Two objects of one name under a parent are told apart by their index.
  engine::game_object& level = *scene().find("/Level");
  scene().create_object("Twin", &level);
  scene().create_object("Twin", &level);
  scene().for_each_object([](engine::game_object& o) {
    std::string appended = "kept text";
    o.append_path(appended);
    EXPECT_EQ(appended, "kept text" + o.path());
  });
}

TEST_F(FieldRows, ObjectEditsNameTheObjectByAPathThatMayHoldSpaces) {
  engine::game_object& holder = *scene().find("#probe");
  // The name has to contain a space for this test to mean anything, so a fixture that loses it
  // stops the test here.
  ASSERT_EQ(holder.name(), "Probe Holder");
  EXPECT_TRUE(run(engine::active_line(holder, false)).value("ok", false));
  EXPECT_FALSE(holder.active_self());
  EXPECT_TRUE(run(engine::transform_line(holder, "local_position", {4, 5, 6})).value("ok", false));
  // Whole numbers this small are held exactly in a float, so plain equality is enough.
  EXPECT_EQ(holder.get_transform().local_position(), (engine::vec3{4, 5, 6}));
  EXPECT_TRUE(run(engine::enable_line(probe(), false)).value("ok", false));
  EXPECT_FALSE(probe().enabled());
}

// The first of a type keeps the bare name and later ones carry an index from 1, in labels and
// script lines alike.
TEST_F(FieldRows, TheSecondComponentOfATypeIsNamedByItsIndex) {
  engine::game_object& holder = *scene().find("#probe");
  auto& second = holder.add_component<trackshot_test::Probe>();
  EXPECT_EQ(engine::component_label(probe()), "Probe");
  EXPECT_EQ(engine::component_label(second), "Probe[1]");
  // The edit has to go through the index: a line naming plain Probe would reach the first
  // component, whose count is checked last.
  ASSERT_TRUE(run(engine::set_field_line(second, "Count", 5)).value("ok", false));
  EXPECT_EQ(second.Count, 5);
  EXPECT_EQ(static_cast<trackshot_test::Probe&>(probe()).Count, 42) << "the first is untouched";
}

TEST_F(FieldRows, ABadValueIsRefusedNamingTheField) {
  const json answer = run(engine::set_field_line(probe(), "Count", "many"));
  // The default is true here, the reverse of the checks for success, so that an answer without
  // "ok" fails the test.
  EXPECT_FALSE(answer.value("ok", true));
  EXPECT_NE(answer.value("error", "").find("Count"), std::string::npos) << answer.dump();
  // A refused edit must leave the old value in place, the fixture's 42.
  EXPECT_EQ(row("Count")->value, 42);
}

TEST_F(FieldRows, AnEditOfWhatIsNotThereNamesIt) {
  struct bad {
    const char* line;
    const char* error;
  };
  // The cases take the parts of a line in turn: object, component, index, field, type and value. A
  // registered type that the object lacks and a type that is not registered must give different
  // messages.
  for (const bad& b : {
           bad{"set /Level/Nowhere Probe.Count 1", "no object at '/Level/Nowhere'"},
           bad{"set #partner Probe.Count 1", "has no Probe component"},
           bad{"set #probe Probe[1].enabled false", "has no Probe[1] component"},
           bad{"set #probe Probe.Counts 1", "unknown field 'Counts'"},
           bad{"set #probe Nothing.Count 1", "'Nothing' is not a registered component type"},
           bad{"set #probe Probe.enabled 1", "enabled must be true or false"},
       }) {
    const json a = run(b.line);
    EXPECT_EQ(a["ok"], false) << b.line;
    EXPECT_NE(a.value("error", "").find(b.error), std::string::npos) << b.line << " -> " << a.dump();
  }
}

}  // namespace
