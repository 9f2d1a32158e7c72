// Our own polygon path finder against Detour on the same mesh: the same reachability and a
// path length within 1 %, on small hand-made grounds and on every level that has navigation
// (the meshes the web build is baked with, read back through the baked file).
#include "platform/nav/nav_polygons.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <map>
#include <memory>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "app/memory_services.hpp"
#include "app/nav_bake.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/nav/nav_baked_file.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

using engine::nav_mesh;
using engine::nav_path;
using engine::nav_path_status;
using engine::nav_polygons;
using engine::vec3;

namespace {

constexpr vec3 extents{2, 4, 2};

float length(const nav_path& p) {
  float sum = 0;
  for (std::size_t i = 1; i < p.corners.size(); ++i) sum += glm::distance(p.corners[i - 1], p.corners[i]);
  return sum;
}

const char* status_name(nav_path_status s) {
  return s == nav_path_status::complete ? "complete" : s == nav_path_status::partial ? "partial" : "none";
}

// The baked form of the mesh, as the web build reads it.
nav_polygons baked(const nav_mesh& m) {
  engine::nav_baked_mesh b;
  b.geometry = m.geometry_fingerprint();
  b.polygons = m.polygons();
  std::string error;
  auto read = engine::read_nav_baked(engine::write_nav_baked(b), "mesh", &error);
  EXPECT_TRUE(read) << error;
  return read ? read->polygons : nav_polygons{};
}

// Every pair of points, both ways: Detour's path and ours agree on whether and how far.
void expect_same_paths(const nav_mesh& m, const std::vector<vec3>& points, const std::string& where) {
  const nav_polygons ours = baked(m);
  ASSERT_EQ(static_cast<int>(ours.polygons.size()), m.polygon_count()) << where;
  int compared = 0;
  for (vec3 a : points)
    for (vec3 b : points) {
      if (a == b) continue;
      const nav_path want = m.find_path(a, b, extents);
      const nav_path got = ours.find_path(a, b, extents);
      const std::string what = where + " from (" + std::to_string(a.x) + ", " + std::to_string(a.z) + ") to (" +
                               std::to_string(b.x) + ", " + std::to_string(b.z) + ")";
      ASSERT_EQ(status_name(got.status), std::string(status_name(want.status))) << what;
      if (want.status == nav_path_status::none) continue;
      EXPECT_NEAR(length(got), length(want), 0.01f * length(want) + 0.01f) << what;
      EXPECT_LT(glm::distance(got.corners.front(), want.corners.front()), 0.05f) << what;
      EXPECT_LT(glm::distance(got.corners.back(), want.corners.back()), 0.05f) << what;
      ++compared;
    }
  EXPECT_GT(compared, 0) << where;
}

void floor_box(engine::nav_geometry& g, vec3 centre, vec3 size, bool walkable = true) {
  g.add_box(engine::box_corners(centre, size), walkable);
}

struct ground {
  const char* name;
  std::function<void(engine::nav_geometry&)> make;
  std::vector<vec3> points;
};

TEST(NavPolygons, FindsTheSamePathsAsDetourOnSmallGrounds) {
  const std::vector<ground> grounds = {
      {"a floor split by a wall",
       [](auto& g) {
         floor_box(g, {0, -0.1f, 0}, {20, 0.2f, 20});
         floor_box(g, {0, 1, 0}, {1, 2, 12}, false);
       },
       {{-5, 0, 0}, {5, 0, 0}, {-8, 0, 8}, {8, 0, -8}, {0, 0, 8.5f}, {-1.5f, 0, -5}, {30, 0, 0}}},
      {"a zigzag between two walls",
       [](auto& g) {
         floor_box(g, {0, -0.1f, 0}, {16, 0.2f, 24});
         floor_box(g, {-2, 1, -4}, {12, 2, 0.6f}, false);
         floor_box(g, {2, 1, 4}, {12, 2, 0.6f}, false);
       },
       {{0, 0, -10}, {0, 0, 10}, {-7, 0, 0}, {7, 0, 0}, {6, 0, -8}, {-6, 0, 8}}},
      {"two floors apart, one raised",
       [](auto& g) {
         floor_box(g, {-6, -0.1f, 0}, {8, 0.2f, 8});
         floor_box(g, {6, 0.9f, 0}, {8, 0.2f, 8});
       },
       {{-6, 0, 0}, {-8, 0, 3}, {6, 1, 0}, {8, 1, -3}, {0, 0, 0}}},
      {"a ramp up to a deck",
       [](auto& g) {
         floor_box(g, {0, -0.1f, -6}, {10, 0.2f, 8});
         floor_box(g, {0, 1.9f, 8}, {10, 0.2f, 8});
         std::vector<vec3> ramp{{-5, 0, -2}, {5, 0, -2}, {5, 2, 4}, {-5, 2, 4}};
         g.add_triangles(ramp, {0, 2, 1, 0, 3, 2}, true);
       },
       {{0, 0, -8}, {-4, 0, -4}, {3, 2, 10}, {-3, 2, 6}, {0, 1, 1}}},
  };
  for (const ground& gr : grounds) {
    engine::nav_geometry g;
    gr.make(g);
    std::string error;
    const auto mesh = nav_mesh::build(g, engine::nav_build_settings{}, &error);
    ASSERT_TRUE(mesh) << gr.name << ": " << error;
    expect_same_paths(*mesh, gr.points, gr.name);
  }
}

// The middle of every few polygons of a mesh, for pairs spread over the whole level.
std::vector<vec3> polygon_middles(const nav_polygons& p, std::size_t every) {
  std::vector<vec3> out;
  for (std::size_t i = 0; i < p.polygons.size(); i += every) {
    vec3 sum{0, 0, 0};
    for (std::uint32_t v : p.polygons[i].vertices) sum += p.points[v];
    out.push_back(sum / static_cast<float>(p.polygons[i].vertices.size()));
  }
  return out;
}

struct level_points {
  int level;
  const char* name;
  std::vector<vec3> points;  // where players and agents go, some of them off the mesh
};

// The game's levels from a fresh install, each on a runner of its own.
struct game_levels {
  engine::component_registry registry;
  engine::asset_roots roots{{TRACKSHOT_SOURCE_DIR}};
  trackshot::memory_services memory{roots, engine::ad_fill::always};
  game_levels() {
    trackshot::register_all_components(registry);
    engine::ui_system::set_registry(&registry);
  }
  ~game_levels() { engine::ui_system::set_registry(nullptr); }
  std::unique_ptr<engine::scene_runner> fresh() {
    memory.keys.delete_all();
    return std::make_unique<engine::scene_runner>(
        registry, memory.services,
        engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", 1, 1.0f / 60.0f});
  }
  // Starts the level and hands its navigation mesh, once there is one, to `check`.
  void with_mesh(int level, const std::function<void(const nav_mesh&)>& check) {
    trackshot::autoplay_options o;
    o.level = level;
    o.levels = 1;
    o.level_frame_limit = 120;
    bool checked = false;
    o.after_frame = [&](engine::scene& s) {
      auto* nav = s.system<engine::nav_system>();
      if (checked || !nav || !nav->mesh()) return;
      checked = true;
      check(*nav->mesh());
    };
    const auto runner = fresh();
    (void)trackshot::autoplay(o, *runner, nullptr);
    EXPECT_TRUE(checked) << "level " << level << " built no navigation mesh";
  }
};

TEST(NavPolygons, FindsTheSamePathsAsDetourOnEveryLevelWithNavigation) {
  // Where players and agents go on each level, some of them off the mesh or behind obstacles.
  const std::map<int, std::vector<vec3>> table = {
      {1, {{0, 0, 2}, {0, 0, 46}, {-6.5f, 0, 7.5f}, {7, 0, 10.5f}, {-8, 0, 30}, {6, 0, 40}, {20, 0, 20}}},
      {8, {{0, 0, 2}, {0, 0, 48}, {-7, 0, 10}, {7, 0, 25}, {-3, 0, 37}, {4, 0, 45}, {12, 0, 25}}},
  };
  game_levels game;
  const auto baked = trackshot::bake_level_meshes([&] { return game.fresh(); });
  ASSERT_FALSE(baked.empty()) << "no level has navigation";
  for (const trackshot::baked_level& b : baked) {
    const auto points = table.find(b.level);
    ASSERT_NE(points, table.end()) << "level " << b.level << " has navigation but no points to check here";
    game.with_mesh(b.level, [&](const nav_mesh& m) {
      EXPECT_EQ(m.geometry_fingerprint(), b.mesh.geometry) << "level " << b.level << " bakes what it builds";
      std::vector<vec3> all = points->second;
      for (vec3 p : polygon_middles(m.polygons(), 7)) all.push_back(p);
      expect_same_paths(m, all, "level " + std::to_string(b.level));
    });
  }
}

}  // namespace
