#pragma once
// Bakes the navigation meshes of the game's levels for a build that has no mesh builder (the
// web build): each level is started headless, as the bot starts it, and every mesh its scene
// builds is kept, once per geometry.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/nav_baked_file.hpp"

namespace engine {
class scene_runner;
}

namespace trackshot {

struct baked_level {
  int level = 0;  // the level index
  engine::nav_baked_mesh mesh;
};

using nav_runner_factory = std::function<std::unique_ptr<engine::scene_runner>()>;

// The meshes of every level, in level order; a level without navigation gives none.
[[nodiscard]] std::vector<baked_level> bake_level_meshes(const nav_runner_factory& fresh);

// The file name a level's mesh is written to.
[[nodiscard]] std::string baked_file_name(const baked_level& b);

// The command-line tool: bakes the levels of the game found in `data_root` into `out_folder`
// (made if missing, stale .json files there removed). 0 when written.
int nav_bake_main(const std::filesystem::path& data_root, const std::filesystem::path& out_folder);

}  // namespace trackshot
