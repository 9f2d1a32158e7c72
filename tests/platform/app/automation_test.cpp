/*
 * Feeds text commands to engine::automation over a real scene_runner and checks the JSON answers,
 * and often the scene or key store behind them too. The fixture loads fields.scene.json; tests
 * then send lines one at a time through run() or ok(), except two that hand a whole script to
 * driver_->run with string streams. The scene and the tests share the in-memory store keys_, so a
 * key set by a script line can be read back directly. Expected values such as 42 and 75.5 come
 * from the fixture file, so editing that file can break tests here.
 */
#include "platform/app/automation.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/diag/log.hpp"
#include "platform/data/test_components.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/key_store.hpp"

namespace {

using nlohmann::json;
using namespace trackshot_test;

const std::string fixtures = std::string(TRACKSHOT_SOURCE_DIR) + "/tests/fixtures";

// gtest builds a new fixture for each test, so what one test does to the scene or the keys does
// not reach the next.
class Automation : public testing::Test {
 protected:
  // The checks here are EXPECT, since ASSERT returns from its function and cannot be used in a
  // constructor. A failed load is therefore reported, but the test body still runs.
  Automation() : keys_(engine::key_store::in_memory()) {
    engine::scene_services services;
    services.keys = &keys_;
    runner_ = std::make_unique<engine::scene_runner>(registry_, services,
                                                     engine::scene_runner::settings{fixtures + "/fields.scene.json"});
    const auto errors = runner_->load();
    EXPECT_TRUE(errors.empty()) << engine::describe_load_errors(errors);
    driver_ = std::make_unique<engine::automation>(*runner_);
  }
  json run(std::string_view line) { return driver_->run_line(line); }
  // An answer without an "ok" member counts as a failure. The answer is returned even then, so the
  // caller's own checks still run and report.
  json ok(std::string_view line) {
    json a = run(line);
    EXPECT_EQ(a.value("ok", false), true) << line << " -> " << a.dump();
    return a;
  }

  // Members are destroyed in reverse order: the driver goes before the runner it refers to, and
  // the runner before the registry and the keys it was given. Keep this order.
  engine::component_registry registry_ = test_registry();
  engine::key_store keys_;
  std::unique_ptr<engine::scene_runner> runner_;
  std::unique_ptr<engine::automation> driver_;
};

// Reads the expected values straight from the JSON file, without the engine's loader, so the
// comparison does not rest on the code under test. Gives an empty value when the first object has
// no child with the id "probe".
json fixture_probe_fields() {
  std::ifstream in(fixtures + "/fields.scene.json");
  const json scene = json::parse(in);
  for (const auto& o : scene["objects"][0]["children"])
    if (o.value("id", "") == "probe") return o["components"][0];
  return {};
}

TEST_F(Automation, EveryFieldReadsBackExactlyAsWritten) {
  const json written = fixture_probe_fields();
  // Without this floor, a probe that was not found would leave the loop below with nothing to
  // compare, and the test would pass.
  ASSERT_GT(written.size(), 15u);
  for (auto it = written.begin(); it != written.end(); ++it) {
    // "type" names the component and is not one of its fields.
    if (it.key() == "type") continue;
    const json answer = ok("get #probe Probe." + it.key());
    EXPECT_EQ(answer["value"], it.value()) << it.key();
  }
}

TEST_F(Automation, PathsWithSpacesAndNestedMembers) {
  // The path itself holds a space and no quotes, so the split has to come before the last word:
  // "/Level/Probe Holder", then "Probe.Health.Value".
  EXPECT_EQ(ok("get /Level/Probe Holder Probe.Health.Value")["value"], 75.5);
  // A number in a field path is an index from 0, so Numbers.2 is the last of the list's three
  // values.
  EXPECT_EQ(ok("get \"/Level/Probe Holder\" Probe.Numbers.2")["value"], 4);
  EXPECT_EQ(ok("get /Level/Crate A/Lid Probe.Target")["value"], "/Level/Crate A/Lid");
  EXPECT_EQ(ok("get #crate_b Partner.Value")["value"], 1);
}

TEST_F(Automation, SetWritesThroughTheFieldsAndReadsBack) {
  EXPECT_EQ(ok("set #probe Probe.Count 7")["value"], 7);
  // Text that is not JSON is accepted for a string field as it stands, spaces included.
  EXPECT_EQ(ok("set #probe Probe.Label two words")["value"], "two words");
  EXPECT_EQ(ok("set #probe Probe.Offset [1, 2, 3]")["value"], json({1, 2, 3}));
  EXPECT_EQ(ok("set #probe Probe.Health.MaxValue 9")["value"], 9);
  EXPECT_EQ(ok("get #probe Probe.Health.Value")["value"], 75.5) << "the record's other members stay";
  EXPECT_EQ(ok("set #probe Probe.Target \"/Level/Anchor\"")["value"], "/Level/Anchor");
  EXPECT_EQ(ok("set #probe Probe.Target null")["value"], nullptr);
  EXPECT_EQ(ok("set #probe Probe.enabled false")["value"], false);
  // Reads the component itself, to show that the sets reached the object and were not just echoed
  // in the answers.
  Probe& p = *runner_->current().find("#probe")->get_component<Probe>();
  EXPECT_EQ(p.Count, 7);
  EXPECT_FALSE(p.enabled());

  // The same path was accepted for Target above. Friend needs a Partner component on the object,
  // and Anchor has none.
  json a = run("set #probe Probe.Friend \"/Level/Anchor\"");
  EXPECT_EQ(a["ok"], false);
  EXPECT_NE(a["error"].get<std::string>().find("has no Partner component"), std::string::npos) << a;
  // The quotes make this a JSON string, which an integer field refuses; Count must still be 7
  // afterwards.
  a = run("set #probe Probe.Count \"many\"");
  EXPECT_NE(a["error"].get<std::string>().find("Probe.Count: expected an integer"), std::string::npos) << a;
  EXPECT_EQ(p.Count, 7);
}

TEST_F(Automation, CallsOperationsWithJsonArguments) {
  ok("call #probe Probe.Add 5");
  ok("call /Level/Probe Holder Probe.Rename \"a b\"");
  ok("call #probe Probe.Aim \"/Level/Anchor\"");
  Probe& p = *runner_->current().find("#probe")->get_component<Probe>();
  // Count is 42 in the file, and Add 5 makes it 47.
  EXPECT_EQ(p.Count, 47);
  EXPECT_EQ(p.Label, "a b");
  EXPECT_EQ(p.Target.get(), runner_->current().find("/Level/Anchor"));
  ok("call #probe Probe.Rename bare");
  EXPECT_EQ(p.Label, "bare");
}

TEST_F(Automation, ObjectTagAndFind) {
  const json o = ok("object #probe");
  EXPECT_EQ(o["path"], "/Level/Probe Holder");
  EXPECT_EQ(o["tag"], "Enemy");
  EXPECT_EQ(o["layer"], "Characters");
  EXPECT_EQ(o["position"], json({1, 2, 3}));
  EXPECT_EQ(o["rotation"], json({0, 90, 0}));
  EXPECT_EQ(o["components"], json({"Probe"}));
  EXPECT_EQ(o["active_in_hierarchy"], true);
  EXPECT_EQ(ok("object /Level/Barrel 1/Cap")["active_in_hierarchy"], false);

  EXPECT_EQ(ok("tag Enemy")["objects"], json({"/Level/Probe Holder"}));
  EXPECT_EQ(ok("find Partner")["objects"],
            json({"/Level/Partner", "/Level/Crate A", "/Level/Crate B", "/Level/Barrel 1"}));
}

TEST_F(Automation, FramesSecondsAndTimescale) {
  EXPECT_EQ(ok("frames 3")["frames"], 3);
  // Frames last 1/60 s here, so 3 frames make 0.05 s, and the 0.5 s asked for below takes 30
  // frames.
  EXPECT_NEAR(ok("time")["time"].get<double>(), 3.0 / 60.0, 1e-6);
  EXPECT_EQ(ok("seconds 0.5")["frames"], 30);
  ok("timescale 0");
  const double before = ok("time")["time"].get<double>();
  ok("frames 10");
  // Compared exactly, not with a tolerance: at time scale 0 the ten frames must add nothing at
  // all.
  EXPECT_EQ(ok("time")["time"].get<double>(), before);
}

TEST_F(Automation, KeysAndReloadThatKeepsThem) {
  ok("key set Level 4");
  EXPECT_EQ(ok("key get Level")["value"], 4);
  EXPECT_EQ(ok("key get Cash")["value"], 0);
  // Reading the unset Cash gave 0 but did not create it, so Level is the only key listed. The
  // nested braces build the object {"Level": 4}, not an array.
  EXPECT_EQ(ok("keys")["keys"], json({{"Level", 4}}));
  ok("set #probe Probe.Count 1");
  engine::scene* before = &runner_->current();
  EXPECT_EQ(ok("reload")["reloads"], 1);
  EXPECT_NE(&runner_->current(), before);
  EXPECT_EQ(ok("get #probe Probe.Count")["value"], 42) << "the scene is built again from its file";
  EXPECT_EQ(ok("key get Level")["value"], 4);
}

TEST_F(Automation, InputGoesToTheScenesInput) {
  ok("touch begin 0 100 200");
  ok("mouse move 5 6");
  ok("press space");
  ok("frames 1");
  engine::input_state& in = engine::input_state::of(runner_->current());
  // Stops the test here if there is no touch, because the next line reads touch 0.
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.get_touch(0).position, engine::vec2(100, 200));
  EXPECT_TRUE(in.key("space"));
  ok("release space");
  ok("touch end 0 100 200");
  ok("frames 2");
  EXPECT_FALSE(in.key("space"));
  EXPECT_EQ(in.touch_count(), 0);
}

// The log is shared by the whole process, so lines from loading or from earlier tests may be
// waiting. The first read, whose answer is ignored, moves past them, and exactly two lines are
// then expected.
TEST_F(Automation, LogReturnsLinesSinceTheLastRead) {
  (void)run("log");
  engine::log::debug("first line");
  engine::log::debug("second line");
  const json lines = ok("log")["lines"];
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["text"], "second line");
  EXPECT_EQ(lines[1]["level"], "debug");
  EXPECT_TRUE(ok("log")["lines"].empty());
}

struct bad_line {
  const char* line;
  const char* error;  // a part of the answer's error
};

// Each row must be refused, and its error must contain the given text. The test pairs rows with
// answers by position, so a row that gets no answer, such as an empty line or one starting with #,
// would shift all the rows after it.
const bad_line bad_lines[] = {
    {"fly 3", "unknown command 'fly'"},
    {"frames", "expected frames N"},
    {"frames x", "the frame count must be an integer, got 'x'"},
    {"frames -1", "the frame count must be 0 to"},
    {"seconds soon", "must be a number"},
    {"get #probe", "expected get PATH Type.field"},
    {"get #nobody Probe.Count", "no object at '#nobody'"},
    {"get #probe Ghost.Count", "'Ghost' is not a registered component type"},
    {"get #probe Partner.Value", "has no Partner component"},
    {"get #probe Probe.Nope", "Probe has no field Nope"},
    {"get #probe Probe.Numbers.9", "index 9 is outside the list of 3"},
    {"set #probe Probe.Count", "a value is missing"},
    {"set #probe Probe.Offset [1, 2", "not valid JSON"},
    {"set #probe Probe.Nope 1", "unknown field 'Nope'"},
    {"call #probe Probe.Fly", "has no operation 'Fly'"},
    {"call #probe Probe.Add", "takes 1 argument(s), got 0"},
    {"call #probe Probe.Add many", "must be an integer"},
    {"call #probe Probe.Add [1", "is not closed"},
    {"call #probe Probe.Aim \"/Nowhere\"", "no object at '/Nowhere'"},
    {"object /Level/Ghost", "no object at '/Level/Ghost'"},
    {"find Ghost", "not a registered component type"},
    {"key set Level", "expected key set K V"},
    {"key set Level lots", "the key's value must be an integer"},
    {"key set Level 99999999999", "must fit in 32 bits"},
    {"key remove Level", "expected key get K or key set K V"},
    {"touch begin 0 1", "expected touch begin"},
    {"touch hover 0 1 2", "the touch phase is begin"},
    {"mouse down 7", "the mouse button is 0, 1 or 2"},
    {"mouse jump", "expected mouse down|up BUTTON"},
    {"press", "expected press KEY"},
    {"click #probe", "has no Button"},
    {"screenshot shot.png", "cannot take screenshots"},
    {"timescale -1", "must not be negative"},
};

TEST_F(Automation, MalformedLinesAreAnsweredAndTheRunGoesOn) {
  std::string script;
  for (const auto& b : bad_lines) script += std::string(b.line) + "\n";
  // The comment and the blank line must add no answer. The valid command at the end shows that the
  // run outlived all the bad lines.
  script += "# a comment gets no answer\n\nkey set Done 1\n";
  std::istringstream in(script);
  std::ostringstream out;
  driver_->run(in, out);
  std::istringstream answers(out.str());
  std::string line;
  for (const auto& b : bad_lines) {
    // ASSERT, because parsing an answer that is not there would throw and hide which line went
    // unanswered.
    ASSERT_TRUE(std::getline(answers, line)) << "no answer to " << b.line;
    const json a = json::parse(line);
    EXPECT_EQ(a["ok"], false) << b.line;
    EXPECT_NE(a.value("error", "").find(b.error), std::string::npos) << b.line << " -> " << line;
  }
  ASSERT_TRUE(std::getline(answers, line));
  EXPECT_EQ(json::parse(line)["ok"], true);
  EXPECT_FALSE(std::getline(answers, line)) << "one answer a line";
  EXPECT_EQ(keys_.get_int("Done"), 1);
}

TEST_F(Automation, TheAppAddsCommandsButCannotTakeBuiltInWords) {
  EXPECT_FALSE(driver_->add_command("frames", "frames N", [](std::string_view) { return json{{"ok", true}}; }));
  EXPECT_TRUE(driver_->add_command("echo", "echo TEXT", [](std::string_view rest) {
    return json{{"ok", true}, {"text", std::string(rest)}};
  }));
  // A word can be added once. The refused second call passes an empty handler, and the echo below
  // shows that the first handler is still in place.
  EXPECT_FALSE(driver_->add_command("echo", "echo TEXT", {}));
  // The handler gets the rest of the line untouched, with both spaces between the words.
  EXPECT_EQ(ok("echo two  words")["text"], "two  words");
  EXPECT_EQ(ok("frames 1")["frames"], 1);
  EXPECT_EQ(ok("help")["commands"].back(), "echo TEXT");
}

TEST_F(Automation, QuitEndsTheScript) {
  std::istringstream in("quit\nkey set After 1\n");
  std::ostringstream out;
  driver_->run(in, out);
  EXPECT_TRUE(driver_->quit_requested());
  // Compares the raw text, which also fixes the format: compact JSON, one answer to a line, and
  // nothing for the line after quit.
  EXPECT_EQ(out.str(), "{\"ok\":true,\"quit\":true}\n");
  EXPECT_FALSE(keys_.has("After"));
}

}  // namespace
