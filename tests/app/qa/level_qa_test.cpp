// Level QA on one walking level: Dockside as it is passes; with the armoured glass that keeps
// the far guards out of reach taken out of its data, the row fails and names where the player
// was held and who was still up.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_components.hpp"
#include "app/memory_services.hpp"
#include "app/qa/level_qa.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
// Picks the level in the options. The name check in the first test fails if this number comes to
// mean another level.
constexpr int dockside = 6;

// Runs level QA on one level of the given scene file and returns its row by value. The factory
// captures locals by reference, which holds because they outlive the level_qa() call.
trackshot::level_qa_row dockside_row(const fs::path& scene_file) {
  engine::component_registry registry;
  trackshot::register_all_components(registry);
  const engine::asset_roots assets(std::vector<fs::path>{TRACKSHOT_SOURCE_DIR});
  trackshot::memory_services memory(assets, engine::ad_fill::off);
  const trackshot::runner_factory fresh = [&] {
    // All runners made here share one key store, so it is emptied first; otherwise keys saved in
    // one run would carry over into the next.
    memory.keys.delete_all();
    return std::make_unique<engine::scene_runner>(registry, memory.services,
                                                  engine::scene_runner::settings{scene_file, 1, 1.0f / 60.0f});
  };
  trackshot::level_qa_options options;
  options.only_level = dockside;
  const auto rows = trackshot::level_qa(fresh, options);
  EXPECT_EQ(rows.size(), 1u);
  // EXPECT_EQ does not stop the function, so an empty result must not reach front().
  return rows.empty() ? trackshot::level_qa_row{} : rows.front();
}

TEST(LevelQa, DocksideIsWonLostAndNotLockable) {
  const trackshot::level_qa_row row = dockside_row(TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json");
  EXPECT_EQ(row.name, "Dockside");
  EXPECT_TRUE(row.walking);
  EXPECT_TRUE(row.has_bot);
  EXPECT_TRUE(row.winnable());
  EXPECT_TRUE(row.losable()) << row.loss;
  EXPECT_EQ(row.loss, "shot down");
  EXPECT_FALSE(row.lockable()) << row.lock;
  EXPECT_TRUE(row.passed());
}

TEST(LevelQa, WithoutItsArmouredGlassDocksideFailsAndSaysWhereThePlayerWasHeld) {
  trackshot_test::scratch_folder folder;
  const fs::path scenes = folder.path() / "scenes";
  fs::copy(TRACKSHOT_SOURCE_DIR "/scenes", scenes, fs::copy_options::recursive);
  const fs::path level = scenes / "levels" / "06_dockside.json";
  nlohmann::json data = nlohmann::json::parse(std::ifstream(level));
  auto& children = data["children"];
  const auto before = children.size();
  // remove_if moves the children to keep to the front and returns their new end, and erase cuts
  // off the rest. A child without a name reads as an empty string and stays.
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](const nlohmann::json& c) { return c.value("name", "") == "ArmouredGlass"; }),
                 children.end());
  // Exactly one child must have gone. If the glass were renamed in the level data, the test would
  // stop here instead of checking an unchanged level.
  ASSERT_EQ(children.size(), before - 1);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the QA run reads it.
  std::ofstream(level) << data.dump(1);

  const trackshot::level_qa_row row = dockside_row(scenes / "game.scene.json");
  EXPECT_TRUE(row.failed());
  EXPECT_TRUE(row.lockable());
  // The lock text has to name both a place on the level's track and an enemy that was still up.
  EXPECT_NE(row.lock.find("/Levels/Dockside/Track/"), std::string::npos) << row.lock;
  EXPECT_NE(row.lock.find("enemies up: /Enemy"), std::string::npos) << row.lock;
}

}  // namespace
