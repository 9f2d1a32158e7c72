// Runs the real game binary as a player or a script would.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/store/folder_lock.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

using trackshot_test::scratch_folder;

// An exit_code of -1 means that no normal exit was seen.
struct run_result {
  int exit_code = -1;
  std::string out, err;
};

// A file that cannot be opened reads as empty text, so a missing output shows up as a failed check
// in the test.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Makes one word for a POSIX shell. Nothing is special inside single quotes except the quote
// itself, so that is closed, escaped and opened again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class Binary : public testing::Test {
 protected:
  // From `folder` when one is named, else from the test's own folder.
  run_result run(const std::vector<std::string>& args, const std::string& input = "", const std::string& folder = "") {
    // The cd happens in the child shell and leaves the test's own folder as it was. The
    // redirections come after it, so the scratch paths must be absolute when a folder is named.
    std::string cmd = (folder.empty() ? "" : "cd " + quote(folder) + " && ") + quote(TRACKSHOT_BINARY);
    for (const auto& a : args) cmd += " " + quote(a);
    // Written even when there is no input, so a game that reads stdin meets its end at once and
    // does not wait on a terminal.
    write_file(dir_.path() / "stdin", input);
    cmd += " <" + quote((dir_.path() / "stdin").string()) + " >" + quote((dir_.path() / "stdout").string()) +
           " 2>" + quote((dir_.path() / "stderr").string());
    // system waits for the command and returns a wait status, not the exit code. On Linux an exit
    // with 2 comes back as 512, so the macros below have to decode it.
    const int status = std::system(cmd.c_str());
    run_result r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_all(dir_.path() / "stdout");
    r.err = read_all(dir_.path() / "stderr");
    return r;
  }
  std::string path(const std::string& name) { return (dir_.path() / name).string(); }
  scratch_folder dir_;
};

struct bad_args {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(Binary, BadArgumentsExitWithTwoAndSayWhy) {
  // A missing value and a bad one get the same message for --seed. The two long cases go past the
  // limits: 300 arguments against 256, and 5000 bytes against 4096, in argument 2 because --scene
  // is the first.
  const bad_args cases[] = {
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"--seed", "soon"}, "--seed needs a whole number"},
      {{"--seed"}, "--seed needs a whole number"},
      {{"--frame-dt", "0"}, "--frame-dt needs seconds above 0"},
      {{"--frames", "-3"}, "--frames needs a whole number"},
      {{"--scene"}, "--scene needs a file"},
      {std::vector<std::string>(300, "--headless"), "300 arguments are too many: at most 256"},
      {{"--scene", std::string(5000, 's')}, "argument 2 is 5000 bytes long: at most 4096"},
      {{"--ads", "sometimes"}, "--ads needs always-fill, never-fill or off, got 'sometimes'"},
      {{"--headless", "--scene", "x.scene.json", "--script", "/no/such/script.txt"}, "cannot read the script"},
  };
  for (const auto& c : cases) {
    const auto r = run(c.args);
    // Exit code 2 stands for bad arguments; a scene that cannot be loaded ends with 1 instead.
    EXPECT_EQ(r.exit_code, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: trackshot"), std::string::npos);
  }
}

TEST_F(Binary, ABrokenSceneStopsTheGameWithOneMessage) {
  write_file(path("bad.scene.json"), "{\"objects\": [\n  {\"name\": \"A\", \"position\": 3},\n"
                                     "  {\"name\": \"B\", \"components\": [{\"type\": \"NoSuchThing\"}]}\n]}");
  const auto r = run({"--headless", "--scene", path("bad.scene.json"), "--data", path("data")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot be loaded (2 problems)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad.scene.json:2: /A position: expected [x, y, z], got 3"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad.scene.json:3: /B NoSuchThing: unknown component type"), std::string::npos) << r.err;
}

TEST_F(Binary, WritesTheSchema) {
  const auto r = run({"--write-schema", path("scene.schema.json")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto schema = nlohmann::json::parse(read_all(path("scene.schema.json")));
  EXPECT_TRUE(schema["$defs"].contains("object"));
  EXPECT_TRUE(schema["$defs"].contains("component"));
  EXPECT_EQ(schema["properties"]["objects"]["items"]["$ref"], "#/$defs/object");
}

TEST_F(Binary, AScriptDrivesAHeadlessRunAndProgressIsSaved) {
  write_file(path("tiny.scene.json"), R"({"objects": [
    {"name": "Guard", "id": "guard", "tag": "Enemy", "position": [1, 0, 2]},
    {"name": "Level 2", "active": false, "children": [{"name": "Guard", "tag": "Enemy"}]}]})");
  // A script named "-" is read from standard input, which run() fills from its second argument.
  const auto r = run({"--headless", "--scene", path("tiny.scene.json"), "--data", path("data"), "--script", "-"},
                     "frames 2\ntag Enemy\nkey set Level 3\nbogus\nobject #guard\nquit\nframes 1\n");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> answers;
  for (std::string l; std::getline(lines, l);) answers.push_back(nlohmann::json::parse(l));
  // Seven lines go in and six answers come out: the bad word is answered too, but the line after
  // quit is not run.
  ASSERT_EQ(answers.size(), 6u) << r.out;
  EXPECT_EQ(answers[0]["frames"], 2);
  // The second Guard has the same tag but sits under the inactive Level 2, so it is not listed.
  EXPECT_EQ(answers[1]["objects"], nlohmann::json({"/Guard"}));
  EXPECT_EQ(answers[3]["ok"], false);
  EXPECT_EQ(answers[4]["position"], nlohmann::json({1, 0, 2}));
  EXPECT_EQ(answers[5]["quit"], true);
  // The game has exited by now, so this reads what it saved to the folder.
  EXPECT_EQ(engine::key_store::open(path("data")).get_int("Level"), 3);
}

// One script line with the outcome it must have; name only labels a failure.
struct hostile_line {
  const char* name;
  std::string line;
  bool ok;
  const char* said;  // in the error, or in the answer when ok
};

// Each hostile line gets its answer at once, and the run goes on to the next.
TEST_F(Binary, HostileScriptLinesAnswerWithoutCrashingOrHanging) {
  const std::string deep = std::string(100'000, '[') + "1" + std::string(100'000, ']');
  // Order matters: autoplay is refused because the line before it set the time scale to 0, and the
  // last row shows that the game still answers. The long line holds 2 << 20, or 2,097,152, letters
  // after its command.
  const hostile_line cases[] = {
      {"a value 100,000 deep", "set #gm GameManager.Number " + deep, false, "values nest at most 64 levels"},
      {"a huge index in a path", "object /GameManager[99999999999]", false, "an index is 0 to 1000000"},
      {"a huge component index", "get #gm GameManager[99999999999].Number", false, "an index is 0 to 1000000"},
      {"a line of two megabytes", "log " + std::string(2 << 20, 'x'), false, "a line holds at most"},
      {"time scale 0", "timescale 0", true, "timescale"},
      {"autoplay at time scale 0", "autoplay levels 1", false, "cannot play at time scale 0"},
      {"the run still answers", "time", true, "frame"},
  };
  std::string script;
  for (const auto& c : cases) script += c.line + "\n";
  // No --scene is given, so the game's own scene is loaded, and the rows that name #gm rely on it.
  const auto r = run({"--headless", "--data", path("data"), "--script", "-"}, script + "quit\n");
  // Failure texts are cut short here and below, since the output may repeat part of the huge
  // lines.
  ASSERT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
  std::istringstream lines(r.out);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string l;
    ASSERT_TRUE(std::getline(lines, l)) << "no answer";
    const auto answer = nlohmann::json::parse(l);
    EXPECT_EQ(answer["ok"], c.ok) << l.substr(0, 300);
    // Searches the raw answer, so the text may be found in a member's name as well as in an error
    // message.
    EXPECT_NE(l.find(c.said), std::string::npos) << l.substr(0, 300);
  }
}

TEST_F(Binary, ASecondGameOnTheSameSaveFolderIsRefusedWithAClearMessage) {
  // The test itself plays the first game. The lock is held until this object goes out of scope, so
  // it covers the whole run below.
  const engine::folder_lock first_game(path("data"));
  ASSERT_EQ(first_game.status(), engine::folder_lock::state::held);
  const auto r = run({"--headless", "--data", path("data"), "--frames", "1"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("another game is running on the save folder " + path("data")), std::string::npos) << r.err;
}

TEST_F(Binary, HeadlessWithoutAScriptRunsItsFramesAndTellsWhatHappened) {
  write_file(path("tiny.scene.json"), R"({"objects": [{"name": "Guard", "tag": "Enemy"}]})");
  const auto r = run({"--headless", "--scene", path("tiny.scene.json"), "--data", path("data"), "--frames", "30"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // No --frame-dt is given, so a frame lasts 1/60 s and 30 of them make 0.50 s.
  EXPECT_NE(r.out.find("30 frames, 0.50 s of game time"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 active enemies"), std::string::npos) << r.out;
}

TEST_F(Binary, WithoutASceneTheGameFindsItsOwnThroughItsAssetRootsFromAnyFolder) {
  // From /, the game scene is found beside the executable (the build links scenes/ there).
  const auto from_root = run({"--headless", "--data", path("data"), "--frames", "1"}, "", "/");
  ASSERT_EQ(from_root.exit_code, 0) << from_root.err;
  EXPECT_NE(from_root.out.find("trackshot: run: 1 frames"), std::string::npos) << from_root.out;

  // A root given with --assets is searched first.
  std::filesystem::create_directories(dir_.path() / "mod" / "scenes");
  write_file(dir_.path() / "mod" / "scenes" / "game.scene.json", R"({"objects": [{"name": "Only"}]})");
  // The mod scene holds a single object, so a count of 1 shows that it was loaded in place of the
  // game's own.
  const auto modded = run({"--headless", "--assets", path("mod"), "--data", path("data"), "--frames", "1"}, "", "/");
  ASSERT_EQ(modded.exit_code, 0) << modded.err;
  EXPECT_NE(modded.out.find(", 1 objects,"), std::string::npos) << modded.out;
}

// A bot's run keeps its progress in a folder of its own: the player's data folder stays as it was.
TEST_F(Binary, AutoplayWithoutDataLeavesThePlayersFolderAlone) {
  // Built by hand because run() sets no environment variables. XDG_DATA_HOME moves the player's
  // data folder into the scratch folder, where the test can look for it without touching the real
  // one.
  const std::string cmd = "env XDG_DATA_HOME=" + quote(path("home")) + " " + quote(TRACKSHOT_BINARY) +
                          " --headless --autoplay --level 7 --levels 1 >" + quote(path("out")) + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_all(dir_.path() / "out");
  // Play starts at level 7 and one level is played, so the run must report level 8.
  EXPECT_NE(read_all(dir_.path() / "out").find(R"("level": 8)"), std::string::npos) << read_all(dir_.path() / "out");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "home" / "trackshot")) << "the player's folder was written";
}

TEST_F(Binary, HelpListsEveryOptionAndExitsZero) {
  for (const char* flag : {"--help", "-h"}) {
    const auto r = run({flag});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("usage: trackshot"), std::string::npos) << r.out;
    // An option added to the game belongs in this list as well, or its help text goes unchecked.
    for (const char* option : {"--headless", "--scene", "--data", "--assets", "--seed", "--frame-dt", "--frames",
                               "--script", "--write-schema", "--screenshot", "--autoplay", "--demo", "--levels",
                               "--level", "--no-fire", "--show"})
      EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
