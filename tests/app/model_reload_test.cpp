// Hot reload of the characters' files: a saved model or clip file is read again and the
// characters that use it are rebuilt with it; a broken save keeps the running model and clips
// and shows the error as a broken scene file does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/game_components.hpp"
#include "app/hot_reload.hpp"
#include "app/memory_services.hpp"
#include "platform/anim/anim_clip.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/diag/log.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/asset_roots.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/text_label.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const fs::path& f, const std::string& text) { std::ofstream(f, std::ios::binary | std::ios::trunc) << text; }

// The game on a copy of its scenes, its assets read from that copy, as --watch runs it. The
// model and clip files are put back at the end, so what the libraries hold is the game's again.
class model_reload_game {
 public:
  model_reload_game() : memory(assets, engine::ad_fill::off) {
    fs::copy(TRACKSHOT_SOURCE_DIR "/scenes", scenes(), fs::copy_options::recursive);
    model_text = read(model());
    clip_text = read(clips());
    trackshot::register_all_components(registry);
    runner.emplace(registry, memory.services,
                   engine::scene_runner::settings{scenes() / "game.scene.json", 1, 1.0f / 60.0f});
    EXPECT_TRUE(runner->load().empty());
    watcher.emplace(*runner, std::vector<fs::path>{scenes()});
  }
  ~model_reload_game() {
    write(model(), model_text);
    write(clips(), clip_text);
    run(2);
  }

  fs::path scenes() const { return folder.path() / "scenes"; }
  fs::path model() const { return scenes() / "anim" / "humanoid.gltf"; }
  fs::path clips() const { return scenes() / "anim" / "humanoid.json"; }
  engine::scene& scene() { return runner->current(); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      watcher->between_frames();
      runner->step();
    }
  }
  // The body a character of the humanoid model draws (read as the window's first frame reads it).
  std::shared_ptr<const engine::mesh> body() {
    for (const auto& r : scene().find_components<engine::skinned_mesh_renderer>())
      if (r->model == "anim/humanoid.gltf") return r->drawn_mesh();
    return nullptr;
  }
  const engine::bone_clip* clip(const std::string& name) {
    std::string error;
    const engine::bone_clip_set* set = engine::bone_clip_library::shared().find("anim/humanoid.json", &assets, &error);
    return set ? set->find(name) : nullptr;
  }

  trackshot_test::scratch_folder folder;
  engine::asset_roots assets{std::vector<fs::path>{folder.path()}};
  engine::component_registry registry;
  trackshot::memory_services memory;
  std::optional<engine::scene_runner> runner;
  std::optional<trackshot::hot_reload> watcher;
  std::string model_text, clip_text;
};

TEST(ModelReload, ASavedModelOrClipFileRebuildsItsCharactersAndABrokenOneKeepsThemWithTheError) {
  model_reload_game g;
  g.run(2);
  ASSERT_NE(g.body(), nullptr);
  ASSERT_NE(g.clip("idle_armed"), nullptr);

  // A model saved with a new body: the characters are rebuilt and draw it.
  json doc = json::parse(g.model_text);
  doc["meshes"][0]["name"] = "reworked body";
  write(g.model(), doc.dump());
  const engine::scene* before = &g.scene();
  g.run(3);
  EXPECT_NE(&g.scene(), before) << "the characters are rebuilt";
  ASSERT_NE(g.body(), nullptr);
  EXPECT_EQ(g.body()->name, "reworked body");
  EXPECT_TRUE(g.watcher->error().empty()) << g.watcher->error();

  // A clip file saved with a slower idle: the players show the new clip.
  json clips = json::parse(g.clip_text);
  for (json& c : clips["clips"])
    if (c["name"] == "idle_armed") c["length"] = 3.5;
  write(g.clips(), clips.dump());
  g.run(3);
  ASSERT_NE(g.clip("idle_armed"), nullptr);
  EXPECT_FLOAT_EQ(g.clip("idle_armed")->length, 3.5f);

  // Broken saves of each: the running scene, model and clips stay, the error names the file.
  struct broken {
    fs::path file;
    const char* text;
    const char* named;
  };
  for (const broken& b : {broken{g.model(), "{ \"asset\": ", "humanoid.gltf"},
                          broken{g.clips(), "{ \"clips\": [ { \"name\": \"idle\" } ] }", "humanoid.json"}}) {
    SCOPED_TRACE(b.named);
    engine::log::quiet_scope quiet;
    const engine::scene* running = &g.scene();
    write(b.file, b.text);
    g.run(3);
    EXPECT_EQ(&g.scene(), running) << "the running scene stays";
    EXPECT_NE(g.watcher->error().find(b.named), std::string::npos) << g.watcher->error();
    const engine::game_object* overlay = g.scene().find("/HotReloadError/Message");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->get_component<engine::text_label>()->get_text(), g.watcher->error());
    ASSERT_NE(g.body(), nullptr);
    EXPECT_EQ(g.body()->name, "reworked body");
    ASSERT_NE(g.clip("idle_armed"), nullptr);
    EXPECT_FLOAT_EQ(g.clip("idle_armed")->length, 3.5f);
  }

  // Mended, the model loads again and the error goes.
  write(g.model(), g.model_text);
  g.run(3);
  EXPECT_TRUE(g.watcher->error().empty()) << g.watcher->error();
  EXPECT_EQ(g.body()->name, "body");
}

}  // namespace
