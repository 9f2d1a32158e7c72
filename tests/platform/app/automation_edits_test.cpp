// The object edits the workbench makes, from a script: an object's active flag, its transform
// and a component's switch, with errors that name what is wrong.

#include <gtest/gtest.h>

#include <string>

#include "platform/app/automation.hpp"
#include "support/game_scene_run.hpp"

namespace {

using nlohmann::json;

// Loads the game's scene and sends it script lines, each answered with a JSON object. The members
// depend on one another in declaration order: runner_ refers into game_, and driver_ is built on
// runner_, so reordering them would use an object before it exists.
class AutomationEdits : public testing::Test {
 protected:
  AutomationEdits() : runner_(game_.runner()), driver_(runner_) { EXPECT_TRUE(runner_.load().empty()); }
  json run(const std::string& line) { return driver_.run_line(line); }

  test_support::game_scene_run game_;
  engine::scene_runner& runner_;
  engine::automation driver_;
};

TEST_F(AutomationEdits, ActiveSwitchesAnObjectAndItsHierarchy) {
  json a = run("active /Levels/Warehouse true");
  ASSERT_TRUE(a["ok"]) << a.dump();
  EXPECT_EQ(a["active"], true);
  // Only the parent was switched; the crate's answer changes because activity is worked out
  // through its ancestors. The second command quotes the path, which must mean the same.
  EXPECT_EQ(run("object /Levels/Warehouse/Crate1")["active_in_hierarchy"], true);
  a = run("active \"/Levels/Warehouse\" false");
  EXPECT_EQ(a["active"], false);
  EXPECT_EQ(run("object /Levels/Warehouse/Crate1")["active_in_hierarchy"], false);
}

TEST_F(AutomationEdits, TransformSetsEachPartAndReadsItBack) {
  const std::string crate = "/Levels/Warehouse/Crate1";
  struct edit {
    const char* field;
    json value;
  };
  for (const edit& e : {edit{"position", {1, 2, 3}}, edit{"local_position", {4, 5, 6}},
                        edit{"local_scale", {2, 2, 2}}, edit{"rotation", {0, 90, 0}},
                        edit{"local_rotation", {0, 45, 0}}}) {
    // The value is dumped as JSON, so the command ends in an array such as [1,2,3].
    const json a = run("transform " + crate + " " + e.field + " " + e.value.dump());
    ASSERT_TRUE(a["ok"]) << e.field << ": " << a.dump();
    // The command's own answer is checked first, then a separate query, so an edit that was merely
    // echoed would fail. The tolerance allows for rotations passing through another form.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a["value"][i].get<float>(), e.value[i].get<float>(), 1e-3) << e.field;
    const json o = run("object " + crate);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(o[e.field][i].get<float>(), e.value[i].get<float>(), 1e-3) << e.field;
  }
}

TEST_F(AutomationEdits, AComponentIsSwitchedThroughItsEnabledField) {
  // The object is named by id here, not by path, and the switch is written like an ordinary field.
  const json a = run("set #gm GameManager.enabled false");
  ASSERT_TRUE(a["ok"]) << a.dump();
  EXPECT_EQ(run("get #gm GameManager.enabled")["value"], false);
}

TEST_F(AutomationEdits, BadEditsAreRefusedWithWhatIsWrong) {
  struct bad {
    const char* line;
    const char* error;
  };
  for (const bad& b : {
           bad{"active /Nowhere true", "no object at '/Nowhere'"},
           bad{"active /Levels/Warehouse maybe", "expected active PATH true|false"},
           bad{"active", "expected active PATH true|false"},
           bad{"transform /Nowhere position [1, 2, 3]", "no object at '/Nowhere'"},
           bad{"transform /Levels/Warehouse size [1, 2, 3]", "'size' is not a transform field"},
           bad{"transform /Levels/Warehouse position [1, 2]", "expected [X, Y, Z]"},
           bad{"transform /Levels/Warehouse position [1, \"a\", 2]", "of numbers"},
           bad{"transform /Levels/Warehouse position", "expected transform PATH FIELD [X, Y, Z]"},
           bad{"transform position [1, 2, 3]", "an object path or #id is missing"},
       }) {
    const json a = run(b.line);
    EXPECT_EQ(a["ok"], false) << b.line;
    // A missing "error" reads as empty text, so an answer without one fails the check and doesn't
    // throw.
    EXPECT_NE(a.value("error", "").find(b.error), std::string::npos) << b.line << " -> " << a.dump();
  }
}

}  // namespace
