// Hot reload: a saved level file is applied while the level is in play and the player keeps its
// place; a broken save leaves the running scene and shows the error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_components.hpp"
#include "app/hot_reload.hpp"
#include "app/memory_services.hpp"
#include "core/GameManager.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/diag/log.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/PlayerScript.hpp"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which the level test then catches when its
// search for the crate finds nothing.
std::string read(const fs::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncating leaves no tail of a longer old text, and the stream closes on return, so the whole
// file is on disk before the next frame looks at it.
void write(const fs::path& f, const std::string& text) {
  std::ofstream out(f, std::ios::trunc);
  out << text;
}

// Runs the game on a scratch copy of the scenes so that tests can overwrite level files without
// touching the source tree. Runner and watcher are optional because they are built in the
// constructor body, after the copy exists. The watcher is declared last and so destroyed first,
// before the runner it was built from.
class hot_reload_game {
 public:
  hot_reload_game() : memory(assets, engine::ad_fill::off) {
    fs::copy(TRACKSHOT_SOURCE_DIR "/scenes", scenes(), fs::copy_options::recursive);
    trackshot::register_all_components(registry);
    runner.emplace(registry, memory.services,
                   engine::scene_runner::settings{scenes() / "game.scene.json", 1, 1.0f / 60.0f});
    EXPECT_TRUE(runner->load().empty());
    watcher.emplace(*runner, std::vector<fs::path>{scenes()});
  }

  fs::path scenes() const { return folder.path() / "scenes"; }
  fs::path warehouse() const { return scenes() / "levels" / "00_warehouse.json"; }
  engine::scene& scene() { return runner->current(); }
  // The watcher gets its turn before each step, so a changed file is handled between frames and
  // the step that follows already runs on the result.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      watcher->between_frames();
      runner->step();
    }
  }

  trackshot_test::scratch_folder folder;
  engine::component_registry registry;
  // Assets come from the source tree; only the scene files are read from the scratch copy.
  engine::asset_roots assets{std::vector<fs::path>{TRACKSHOT_SOURCE_DIR}};
  trackshot::memory_services memory;
  std::optional<engine::scene_runner> runner;
  std::optional<trackshot::hot_reload> watcher;
};

TEST(HotReload, ASavedLevelIsAppliedAndThePlayerKeepsItsPlace) {
  hot_reload_game g;
  g.run(2);
  trackshot::GameManager::ins->play();
  g.run(300);  // the player walks to its first stop
  const trackshot::PlayerScript& before = *trackshot::PlayerScript::instance;
  // The reload replaces the scene and the player in it, so the waypoint and position are copied
  // out now and `before` is not read after the rebuild.
  const int waypoint = before.Counts;
  const engine::vec3 at = before.get_transform().position();
  ASSERT_GT(waypoint, 0) << "the player has left its start";
  // Kept only as an address to compare with; it must not be dereferenced once the scene has been
  // rebuilt.
  const engine::scene* old_scene = &g.scene();

  std::string text = read(g.warehouse());
  // Searching with the quotes keeps a name such as Crate10 from matching. The 8 characters
  // replaced below are the six of the name and its two quotes.
  const auto name = text.find("\"Crate1\"");
  ASSERT_NE(name, std::string::npos);
  text.replace(name, 8, "\"CrateOne\"");
  write(g.warehouse(), text);
  g.run(5);

  EXPECT_NE(&g.scene(), old_scene) << "the scene was rebuilt";
  EXPECT_NE(g.scene().find("/Levels/Warehouse/CrateOne"), nullptr) << "the edit is in the game";
  EXPECT_EQ(g.scene().find("/Levels/Warehouse/Crate1"), nullptr);
  ASSERT_TRUE(trackshot::GameManager::ins->IsGameStarted) << "the level is in play again";
  const trackshot::PlayerScript& after = *trackshot::PlayerScript::instance;
  EXPECT_EQ(after.Counts, waypoint);
  // Five frames have run since the position was taken, so it is compared within half a unit and
  // not for equality.
  EXPECT_LT(engine::distance(after.get_transform().position(), at), 0.5f);
  EXPECT_EQ(g.scene().keys().get_int("Level"), 0);
}

TEST(HotReload, ABrokenSaveKeepsTheRunningSceneAndShowsTheError) {
  hot_reload_game g;
  g.run(2);
  const engine::scene* running = &g.scene();
  engine::log::quiet_scope quiet;
  // The position array is never closed, so parsing fails on the file's first line, which is why
  // the error is expected to contain \":1\".
  write(g.warehouse(), "{ \"name\": \"Warehouse\", \"position\": [0, 0 }\n");
  g.run(3);
  EXPECT_EQ(&g.scene(), running) << "the running scene stays";
  EXPECT_NE(g.watcher->error().find("00_warehouse.json"), std::string::npos) << g.watcher->error();
  EXPECT_NE(g.watcher->error().find(":1"), std::string::npos) << "the line is named: " << g.watcher->error();
  EXPECT_TRUE(engine::log::contains("00_warehouse.json"));
  const engine::game_object* overlay = g.scene().find("/HotReloadError/Message");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->get_component<engine::text_label>()->get_text(), g.watcher->error());
  // The broken file is still on disk during these frames, so this also shows that it is not
  // applied later on.
  g.run(30);  // and the game goes on
  EXPECT_EQ(&g.scene(), running);
}

}  // namespace
