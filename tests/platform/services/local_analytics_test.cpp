/*
 * Checks that each analytics report becomes one line of JSON in analytics.jsonl and also reaches a
 * log callback. The fixture gives each test its own scratch folder, a shared list of log lines and
 * a clock that stands still, so whole lines can be compared. A test makes an analytics object on a
 * folder, sends reports, then reads the file back and parses it. A blocked folder shows how a
 * failed append is reported and how writing resumes.
 */
#include "platform/services/local_analytics.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../store/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using engine::local_analytics;
using nlohmann::json;

// 2024-05-01 12:00:00.250 UTC
const auto fixed_time =
    std::chrono::system_clock::time_point(std::chrono::milliseconds(1714564800250));

class LocalAnalyticsTest : public ::testing::Test {
 protected:
  // Objects made here log into the same log_, so the count of lines runs on across several of them
  // in one test. The callback holds the fixture's address and must not outlive the test.
  local_analytics make(const fs::path& folder) {
    return local_analytics(
        folder, [this](std::string line) { log_.push_back(std::move(line)); },
        [] { return fixed_time; });
  }
  std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  trackshot_test::scratch_folder folder_;
  std::vector<std::string> log_;
};

TEST_F(LocalAnalyticsTest, AppendsOneJsonLinePerReportAndLogsIt) {
  {
    local_analytics analytics = make(folder_.path());
    analytics.game_started("1");
    analytics.game_finished("1", 100.0f);
    EXPECT_EQ(analytics.last_error(), "");
  }
  make(folder_.path()).game_started("2");

  const auto written = lines(folder_.path() / "analytics.jsonl");
  ASSERT_EQ(written.size(), 3u) << "a new run appends, it does not start the file over";
  // Comparing parsed values rather than text leaves the order of the fields and the spacing free.
  EXPECT_EQ(
      json::parse(written[0]),
      json::parse(R"({"event":"game_started","level":"1","time":"2024-05-01T12:00:00.250Z"})"));
  const json finished = json::parse(written[1]);
  EXPECT_EQ(finished["event"], "game_finished");
  EXPECT_EQ(finished["level"], "1");
  EXPECT_EQ(finished["score"], 100.0);
  EXPECT_EQ(json::parse(written[2])["level"], "2");

  ASSERT_EQ(log_.size(), 3u);
  EXPECT_NE(log_[1].find("game_finished"), std::string::npos) << log_[1];
}

TEST_F(LocalAnalyticsTest, LevelTextOfAnyKindStaysOneValidLine) {
  local_analytics analytics = make(folder_.path());
  analytics.game_started("quote \" and\nnewline");
  analytics.game_started("bad \xff UTF-8");

  const auto written = lines(folder_.path() / "analytics.jsonl");
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(json::parse(written[0])["level"], "quote \" and\nnewline");
  // The byte 0xFF cannot occur in UTF-8, so it comes back as U+FFFD, whose three bytes are EF BF
  // BD.
  EXPECT_EQ(json::parse(written[1])["level"], "bad \xEF\xBF\xBD UTF-8");
}

TEST_F(LocalAnalyticsTest, FailedAppendIsLoggedOnceAndRecovers) {
  const fs::path folder = folder_.path() / "data";
  std::ofstream(folder) << "a file where the folder should be";
  local_analytics analytics = make(folder);

  analytics.game_started("1");
  analytics.game_started("2");
  EXPECT_NE(analytics.last_error().find(folder.string()), std::string::npos)
      << analytics.last_error();
  int failures = 0;
  // Counts the log lines that carry the error text: two reports and one failure make the three
  // lines expected below.
  for (const auto& line : log_) failures += line.find(analytics.last_error()) != std::string::npos;
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(log_.size(), 3u) << "both reports still reach the log";

  fs::remove(folder);
  analytics.game_finished("2", 100.0f);
  EXPECT_EQ(analytics.last_error(), "");
  // One line means that the two reports which failed earlier are not written later; they remain in
  // the log alone.
  EXPECT_EQ(lines(folder / "analytics.jsonl").size(), 1u);
}

}  // namespace
