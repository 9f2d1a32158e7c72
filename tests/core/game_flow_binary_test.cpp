// The level flow end to end: the real game binary, headless, driven by the automation script,
// with its keys in a data folder that outlives the process.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/scratch_folder.hpp"

namespace core_test {
namespace {

using nlohmann::json;

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class GameFlowBinary : public ::testing::Test {
 protected:
  // Runs one process on the game scene and the data folder; one answer per script line.
  std::vector<json> play(const std::vector<std::string>& script, const std::string& data = "data") {
    std::string text;
    for (const auto& l : script) text += l + "\n";
    const auto input = dir.path() / "script.txt", output = dir.path() / "answers.txt";
    std::ofstream(input, std::ios::trunc) << text;
    const std::string cmd = quote(TRACKSHOT_BINARY) + " --headless --scene " +
                            quote(std::string(TRACKSHOT_SOURCE_DIR) + "/scenes/game.scene.json") + " --data " +
                            quote((dir.path() / data).string()) + " --script " + quote(input.string()) + " >" +
                            quote(output.string()) + " 2>" + quote((dir.path() / "stderr.txt").string());
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read(dir.path() / "stderr.txt");
    std::vector<json> answers;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);) {
      json j = json::parse(line, nullptr, false);
      if (!j.is_discarded() && j.contains("ok")) answers.push_back(j);
    }
    EXPECT_EQ(answers.size(), script.size()) << read(output);
    return answers;
  }
  static std::string read(const std::filesystem::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  }

  trackshot_test::scratch_folder dir;
};

json value(const json& answer) {
  EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
  return answer.value("value", json());
}
bool active(const json& object_answer) {
  EXPECT_TRUE(object_answer.value("ok", false)) << object_answer.dump();
  return object_answer.value("active", false);
}

TEST_F(GameFlowBinary, StartWinAndContinueAdvanceTheLevelAcrossProcesses) {
  // The same seed replays the same run, so the enemies' paths found by a first run on keys
  // of its own are the ones the real run meets.
  std::vector<std::string> enemies;
  const auto listed = play({"frames 1", "tag Enemy", "quit"}, "probe");
  ASSERT_GE(listed.size(), 2u);
  for (const auto& p : listed[1].value("objects", json::array())) enemies.push_back(p.get<std::string>());

  std::vector<std::string> script = {"frames 1", "click #start_button", "get #gm GameManager.IsGameStarted"};
  for (const auto& e : enemies) script.push_back("call #gm GameManager.DeactiveButton " + json(e).dump());
  script.push_back("call #gm GameManager.UpdateEnemy");
  const std::size_t removed = script.size();
  script.insert(script.end(), {"seconds 2.9", "object #win_panel", "seconds 0.2", "object #win_panel",
                               "get #mission_cash Text.text", "click #continue_button", "frames 2",
                               "get #level_txt Text.text", "object #strip_highlight_1", "object #level_01",
                               "get #cash_txt Text.text", "key get Level", "quit"});
  const auto a = play(script);
  ASSERT_EQ(a.size(), script.size());
  EXPECT_EQ(value(a[2]), true);
  EXPECT_TRUE(a[removed - 1].value("ok", false)) << a[removed - 1].dump();
  EXPECT_FALSE(active(a[removed + 1]));  // 2.9 s after the win: not yet
  EXPECT_TRUE(active(a[removed + 3]));   // 3.1 s: the win panel
  const std::string cash = value(a[removed + 4]).get<std::string>();
  EXPECT_NE(cash, "0");
  EXPECT_EQ(value(a[removed + 7]), "Level-2");
  EXPECT_TRUE(active(a[removed + 8]));
  EXPECT_TRUE(active(a[removed + 9]));
  EXPECT_EQ(value(a[removed + 10]), cash);
  EXPECT_EQ(value(a[removed + 11]), 1);

  // A new process reads the saved keys: the second level, the strip moved on, the cash kept.
  const auto again = play({"frames 1", "object #level_01", "object #level_00", "get #level_txt Text.text",
                           "get #cash_txt Text.text", "object #strip_highlight_1", "quit"});
  ASSERT_EQ(again.size(), 7u);
  EXPECT_TRUE(active(again[1]));
  EXPECT_FALSE(active(again[2]));
  EXPECT_EQ(value(again[3]), "Level-2");
  EXPECT_EQ(value(again[4]), cash);
  EXPECT_TRUE(active(again[5]));
}

}  // namespace
}  // namespace core_test
