// A save holds any int: a damaged or edited one must still play a real level, and a win must
// never wrap a counter. Runs in the sanitizer build, which fails on signed overflow.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "level_flow_fixture.hpp"
#include "platform/diag/log.hpp"

namespace core_test {
namespace {

struct stored_case {
  const char* name;
  int level_count;
  std::vector<std::pair<std::string, int>> saved;
  int active;       // the level played; -1: any one level (random mode draws it)
  int level_after;  // the saved Level after a win
  const char* said; // in the log at load, or ""
};

class StoredValues : public LevelFlowFixture {};

TEST_F(StoredValues, OutOfRangeSavesPlayARealLevelAndNothingWrapsAfterAWin) {
  const std::vector<stored_case> cases{
      {"Level -1", 12, {{"Level", -1}}, 0, 1, "below the first level"},
      {"Level INT_MIN", 12, {{"Level", INT_MIN}}, 0, 1, "below the first level"},
      {"Level INT_MAX (random mode)", 12, {{"Level", INT_MAX}}, -1, INT_MAX, ""},
      {"Level past the last, order mode", 5, {{"Level", 7}}, 4, 8, "past the last level"},
      {"Level past the last, random mode", 12, {{"Level", 40}}, -1, 41, ""},
      {"Cash INT_MAX", 12, {{"Cash", INT_MAX}}, 0, 1, ""},
      {"Cash INT_MIN", 12, {{"Cash", INT_MIN}}, 0, 1, ""},
      {"strip counters at INT_MAX", 12,
       {{"Level", INT_MAX - 1}, {"MaxLevel", INT_MAX}, {"ResetLevelProgression", INT_MAX}}, -1, INT_MAX, ""},
  };
  for (const stored_case& c : cases) {
    SCOPED_TRACE(c.name);
    keys.delete_all();
    for (const auto& [k, v] : c.saved) keys.set_int(k, v);
    level_count = c.level_count;
    const int cash_before = keys.get_int("Cash");
    engine::log::clear();
    {
      engine::log::quiet_scope quiet;
      load();
    }
    const int played = active_level();
    if (c.active >= 0) {
      EXPECT_EQ(played, c.active);
    } else {
      EXPECT_GE(played, 0) << "one real level is active";
      EXPECT_LT(played, c.level_count);
    }
    if (*c.said) {
      EXPECT_TRUE(engine::log::contains(c.said));
    }
    EXPECT_EQ(level_label->get_text().rfind("Level-", 0), 0u);
    EXPECT_NE(level_label->get_text(), "Level-" + std::to_string(INT_MIN));
    for (const std::string& cell : strip()) EXPECT_NE(cell.front(), '-') << "a strip cell wrapped";

    {
      engine::log::quiet_scope quiet;
      win_and_reload();
    }
    EXPECT_EQ(key("Level"), c.level_after);
    EXPECT_GE(key("ResetLevelProgression"), 0);
    EXPECT_GE(key("Cash"), cash_before) << "a win never lowers the cash";
    if (cash_before == INT_MAX) {
      EXPECT_EQ(key("Cash"), INT_MAX);
    }
    EXPECT_GE(active_level(), 0) << "the next load plays a real level too";
  }
}

}  // namespace
}  // namespace core_test
