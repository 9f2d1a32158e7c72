/*
 * Runs each level headless for a limited number of frames, collects the navigation meshes its
 * scene builds and writes each to a JSON file. Levels are counted up from 0 until autoplay throws
 * std::invalid_argument, and a hook after each frame looks at the scene's current mesh.
 * nav_bake_main supplies the runners, which share one set of in-memory services, and writes files
 * only once all levels are baked.
 */
#include "app/nav_bake.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "app/memory_services.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/scene/scene.hpp"
#include "platform/services/asset_roots.hpp"
#include "platform/ui/ui_system.hpp"

namespace trackshot {

namespace {

// Enough frames for a level to load and its agents to ask for their first path; its surfaces
// stay where the level file puts them.
constexpr long long bake_frames = 120;

// Called after every frame, so a mesh already kept is the usual case and ends at the fingerprint
// test. The test covers all levels: a geometry shared by two levels is kept under the first.
void keep_mesh(engine::scene& s, int level, std::vector<baked_level>* out) {
  auto* nav = s.system<engine::nav_system>();
  if (!nav) return;
  const engine::nav_mesh* mesh = nav->mesh();
  if (!mesh) return;
  for (const baked_level& b : *out)
    if (b.mesh.geometry == mesh->geometry_fingerprint()) return;
  baked_level b;
  b.level = level;
  b.mesh.geometry = mesh->geometry_fingerprint();
  b.mesh.polygons = mesh->polygons();
  int same_level = 0;
  for (const baked_level& o : *out) same_level += o.level == level;
  // The first mesh of level 3 is named "level 3"; for the next one same_level is 1, giving "level
  // 3 mesh 2".
  b.mesh.source = "level " + std::to_string(level) + (same_level ? " mesh " + std::to_string(same_level + 1) : "");
  out->push_back(std::move(b));
}

}  // namespace

std::vector<baked_level> bake_level_meshes(const nav_runner_factory& fresh) {
  std::vector<baked_level> out;
  for (int level = 0;; ++level) {
    autoplay_options o;
    o.level = level;
    o.levels = 1;
    o.level_frame_limit = bake_frames;
    o.after_frame = [&](engine::scene& s) { keep_mesh(s, level, &out); };
    const std::unique_ptr<engine::scene_runner> runner = fresh();
    try {
      (void)autoplay(o, *runner, nullptr);
    } catch (const std::invalid_argument&) {
      // Only std::invalid_argument ends the count; other exceptions leave the function and stop
      // the bake.
      break;  // past the last level
    }
  }
  return out;
}

std::string baked_file_name(const baked_level& b) {
  // For level 3 and a fingerprint text starting with 1a2b3c4d the name is level_03_1a2b3c4d.json.
  // The level alone would not do, since one level can give several meshes.
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d", b.level);
  return std::string(name) + "_" + engine::fingerprint_text(b.mesh.geometry).substr(0, 8) + ".json";
}

int nav_bake_main(const std::filesystem::path& data_root, const std::filesystem::path& out_folder) {
  namespace fs = std::filesystem;
  const engine::asset_roots roots({data_root});
  const auto scene_file = roots.find_file("scenes/game.scene.json");
  if (!scene_file) {
    std::fprintf(stderr, "nav bake: no scenes/game.scene.json under %s\n", data_root.string().c_str());
    return 1;
  }
  engine::component_registry registry;
  register_all_components(registry);
  engine::ui_system::set_registry(&registry);
  memory_services memory(roots, engine::ad_fill::always);
  const auto baked = bake_level_meshes([&] {
    // The runners share these keys, so they are emptied to keep one level's saved state out of the
    // next.
    memory.keys.delete_all();
    return std::make_unique<engine::scene_runner>(registry, memory.services,
                                                  engine::scene_runner::settings{scene_file->string(), 1, 1.0f / 60.0f});
  });
  // The registry is a local of this function, so the pointer to it is withdrawn before it goes.
  engine::ui_system::set_registry(nullptr);
  std::error_code ec;
  fs::create_directories(out_folder, ec);
  // Old files are removed only now, so a bake that throws leaves them in place.
  for (const auto& e : fs::directory_iterator(out_folder, ec))
    if (e.path().extension() == ".json") fs::remove(e.path(), ec);
  for (const baked_level& b : baked) {
    const fs::path file = out_folder / baked_file_name(b);
    // Written under a temporary name and renamed when complete, so a failed write leaves no
    // partial .json file. The inner block closes the stream before the rename.
    const fs::path part = file.string() + ".part";
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out << engine::write_nav_baked(b.mesh);
      if (!out.flush()) {
        std::fprintf(stderr, "nav bake: cannot write %s\n", part.string().c_str());
        return 1;
      }
    }
    fs::rename(part, file, ec);
    if (ec) {
      std::fprintf(stderr, "nav bake: cannot write %s: %s\n", file.string().c_str(), ec.message().c_str());
      return 1;
    }
    std::printf("nav bake: %s (%zu polygons, %s)\n", file.string().c_str(), b.mesh.polygons.polygons.size(),
                b.mesh.source.c_str());
  }
  return 0;
}

}  // namespace trackshot
