// Cost of twenty patrolling guards with view cones in one level: a whole frame of them (patrol,
// sight test, every cone's fan of 100 rays cut at the walls), the ray fans alone beside the same
// rays cast straight on Bullet, and path queries over the level's navigation mesh as the
// tap-to-move character makes them.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "app/game_components.hpp"
#include "bench/alloc_counter.hpp"
#include "core/GameManager.hpp"
#include "enemies/cone/FovVisualisation.hpp"
#include "enemies/cone/PlayerFinder.hpp"
#include "platform/anim/animator.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/input/input_state.hpp"
#include "platform/math/random_source.hpp"
#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "platform/nav/nav_surface.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using engine::vec3;

constexpr float frame_dt = 1.0f / 60.0f;
constexpr int guard_count = 20;
// The Bullet fan is built with this count, while CutByObstacles takes no count from here, so the
// two fan benchmarks compare like with like only while the game's cones also have this many rays.
constexpr int fan = 100;  // rays per circular cone
constexpr int characters_layer = 8;  // the game scene names it "Characters"

// Sizes are full edge lengths: the scene uses them as the object's scale, and the Bullet copy
// halves them.
struct wall_box {
  vec3 centre;
  vec3 size;
};

// A 60 x 60 floor cut into rooms by a grid of wall pieces with gaps.
std::vector<wall_box> walls() {
  std::vector<wall_box> out;
  // Grid lines lie at -24, -12, 0, 12 and 24 both ways, giving 5 x 5 x 2 = 50 pieces. A piece
  // spans d + 1 to d + 5 along its line: for d = 0 it covers 1 to 5 and the next starts at 13,
  // which leaves a gap of 8 to walk and see through. Centre height 1.5 with height 3 stands it on
  // y = 0.
  for (int i = -2; i <= 2; ++i) {
    const float c = static_cast<float>(i) * 12;
    for (int j = -2; j <= 2; ++j) {
      const float d = static_cast<float>(j) * 12;
      out.push_back({{c, 1.5f, d + 3}, {0.5f, 3, 4}});
      out.push_back({{d + 3, 1.5f, c}, {4, 3, 0.5f}});
    }
  }
  return out;
}

// Twenty guards walking square loops among the walls, and the player standing among them.
struct guarded_level {
  engine::scene s{{}, 1};
  engine::transform* player = nullptr;
  // Borrowed pointers to components that live in the scene s, so they must not be used after the
  // level is gone.
  std::vector<trackshot::FovVisualisation*> cones;

  guarded_level() {
    // The player comes before the guards because add_guard hands this pointer to each finder as
    // its target.
    player = &s.create_object("Player").get_transform();
    player->object().set_tag("Player");
    player->object().set_layer(characters_layer);
    player->set_position({1, 0, 1});
    player->object().add_component<engine::rigid_body>().set_is_kinematic(true);
    player->object().add_component<engine::capsule_collider>().set_center({0, 1, 0});
    auto& ui = s.create_object("UI");
    auto& level = s.create_object("Level");
    auto& gm = s.create_object("GameManager").add_component<trackshot::GameManager>();
    gm.Levels.emplace_back(&level);
    gm.GamePlayUI = &s.create_object("GamePlayUI", &ui);
    gm.LevelFinished = &s.create_object("LevelFinished", &ui);
    gm.LevelFailed = &s.create_object("LevelFailed", &ui);
    gm.MainMenu = &s.create_object("MainMenu", &ui);
    s.create_object("Target", &level).set_tag("Enemy");  // keeps the level from being won

    auto& floor = s.create_object("Floor", &level);
    // A box one unit high centred at -0.5 has its top at y = 0, the height at which the walls,
    // guards and player are placed.
    floor.get_transform().set_position({0, -0.5f, 0});
    floor.get_transform().set_local_scale({60, 1, 60});
    floor.add_component<engine::box_collider>();
    floor.add_component<engine::nav_surface>();
    for (const wall_box& w : walls()) {
      auto& o = s.create_object("Wall", &level);
      o.get_transform().set_position(w.centre);
      o.get_transform().set_local_scale(w.size);
      o.add_component<engine::box_collider>();
      o.add_component<engine::nav_surface>().walkable = false;
    }
    for (int i = 0; i < guard_count; ++i) add_guard(level, i);
    // Starting comes after the whole level is built and wired. The game is then marked as started
    // directly, without the menu, and 60 frames of 1/60 s let one second of play pass, which keeps
    // first-frame work out of the figures.
    s.start();
    gm.IsGameStarted = true;
    for (int i = 0; i < 60; ++i) s.run_frame(frame_dt);
  }

  void add_guard(engine::game_object& level, int i) {
    const vec3 at{static_cast<float>(i % 5) * 12 - 24 + 6, 0, static_cast<float>(i / 5) * 12 - 24 + 6};
    auto& g = s.create_object("Guard", &level);
    g.get_transform().set_position(at);
    auto& anim = g.add_component<engine::animator>();
    auto& eye = s.create_object("Eye", &g);
    eye.get_transform().set_local_position({0, 1.6f, 0});
    auto& cone = s.create_object("Cone", &g);
    cone.set_layer(engine::layers::ignore_raycast);
    cone.get_transform().set_local_position({0, 1.6f, 0});
    cone.get_transform().set_local_scale({0.1f, 0.1f, 0.1f});
    cone.add_component<engine::mesh_filter>();
    auto& fov = cone.add_component<trackshot::FovVisualisation>();
    // Kept equal to the finder's FovAngle below, so the cone and the sight test are set up with
    // the same figure.
    fov.FovValue = 30;
    auto& finder = g.add_component<trackshot::PlayerFinder>();
    finder.Anim = &anim;
    finder.Target = player;
    finder.Raycaster = &eye.get_transform();
    finder.fov = &fov;
    finder.FovAngle = 30;
    finder.RunSpeed = 2.5f;
    finder.MinimumTimeToStay = 0.5f;
    finder.MaximumTimeToStay = 1.5f;
    // Neighbouring corners differ in one coordinate, so the list goes round a square with sides of
    // 8 and not across its diagonals. The points are children of the level, not of the guard, or
    // they would move along with the guard that walks to them.
    for (const vec3 corner : {vec3{-4, 0, -4}, vec3{4, 0, -4}, vec3{4, 0, 4}, vec3{-4, 0, 4}}) {
      auto& p = s.create_object("Patrol", &level);
      p.get_transform().set_position(at + corner);
      finder.WayTracks.emplace_back(&p.get_transform());
    }
    cones.push_back(&fov);
  }
};

void BM_GuardsFrame(benchmark::State& state) {
  guarded_level level;
  const auto before = bench_support::allocations();
  // The level is built and warmed up before the timed loop and before the allocation count is
  // read, so neither figure includes its construction.
  for (auto _ : state) level.s.run_frame(frame_dt);
  state.counters["allocs_per_frame"] = double(bench_support::allocations() - before) / double(state.iterations());
}
// The count is fixed because the level changes as it plays: 1,200 frames of 1/60 s are the same 20
// s of patrol in each run, however fast the machine is.
BENCHMARK(BM_GuardsFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Calls the physics step directly instead of run_frame, so its cost can be set beside the whole
// frame's. One iteration is one fixed step of the scene's clock, whose length need not be
// frame_dt.
void BM_GuardsPhysicsStep(benchmark::State& state) {
  guarded_level level;
  engine::physics_world& world = engine::physics_world::of(level.s);
  for (auto _ : state) world.physics_step(level.s, level.s.clock().fixed_delta());
}
BENCHMARK(BM_GuardsPhysicsStep)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The twenty fans alone: 2,000 rays cut at the walls and written into the cone meshes.
void BM_ConeFans_ours(benchmark::State& state) {
  guarded_level level;
  const auto before = bench_support::allocations();
  // No frame runs inside the loop, so the guards stand still and the iterations repeat the same
  // work. That is why the library may choose the iteration count here.
  for (auto _ : state)
    for (trackshot::FovVisualisation* c : level.cones) c->CutByObstacles();
  // Worked out as 20 x 100 = 2,000, not counted from the casts made.
  state.counters["rays"] = guard_count * fan;
  state.counters["allocs_per_frame"] = double(bench_support::allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_ConeFans_ours)->Unit(benchmark::kMicrosecond);

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }

// The same 2,000 rays of the guards' first poses, against the same walls and floor in a plain
// Bullet world.
void BM_ConeFans_bullet(benchmark::State& state) {
  // This level only supplies the cone poses and sizes; the rays are gathered before timing and
  // cast in the separate Bullet world below.
  guarded_level level;
  struct ray {
    vec3 from, to;
  };
  std::vector<ray> rays;
  for (trackshot::FovVisualisation* c : level.cones) {
    const engine::transform& t = c->get_transform();
    const engine::mesh full = trackshot::FovVisualisation::CreateConeForFieldOfView(c->FovValue, c->FovViewDistance, fan);
    // Vertex 0 is skipped as the tip of the cone, since each ray already starts at the cone's
    // position. The other vertices are turned into world points, and a ray ends at its vertex, so
    // it reaches no farther than the uncut cone.
    for (std::size_t k = 1; k < full.vertex_count(); ++k) rays.push_back({t.position(), t.transform_point(full.vertices()[k])});
  }
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<wall_box> boxes = walls();
  // The same floor box as in guarded_level; the two must be changed together or the rays meet
  // different scenes.
  boxes.push_back({{0, -0.5f, 0}, {60, 1, 60}});
  for (const wall_box& w : boxes) {
    // btBoxShape takes half extents, so a wall of 4 x 3 x 0.5 becomes 2 x 1.5 x 0.25. Bullet keeps
    // plain pointers to shapes and objects, and the two vectors own them for as long as the world
    // uses them.
    shapes.push_back(std::make_unique<btBoxShape>(bt(w.size * 0.5f)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(w.centre)));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  world.updateAabbs();
  int hits = 0;
  for (auto _ : state) {
    for (const ray& r : rays) {
      // A new callback is needed for each ray because it remembers the closest hit so far; a
      // reused one would carry an earlier ray's hit into the next.
      btCollisionWorld::ClosestRayResultCallback cb(bt(r.from), bt(r.to));
      world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
      hits += cb.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["rays"] = static_cast<double>(rays.size());
  // The objects are declared after the world and so destroyed before it. Taking them out first
  // keeps the world's destructor from reaching freed objects.
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_ConeFans_bullet)->Unit(benchmark::kMicrosecond);

// Twenty path queries across the rooms, as twenty taps would make them.
void BM_PathQueries(benchmark::State& state) {
  guarded_level level;
  const engine::nav_mesh* mesh = engine::nav_system::of(level.s).mesh();
  if (!mesh) {
    state.SkipWithError("no navigation mesh");
    // SkipWithError only marks the benchmark as failed and does not leave the function, so this
    // return is what keeps the null mesh from being used below.
    return;
  }
  engine::random_source random(3);
  std::vector<std::pair<vec3, vec3>> queries;
  // The fixed seed gives the same queries in each run, and the braces fix the order of the draws,
  // since braced initialisers are evaluated left to right. The range of 28 stays 2 units inside
  // the floor's edge at 30.
  for (int i = 0; i < guard_count; ++i)
    queries.push_back({{random.range(-28.0f, 28.0f), 0, random.range(-28.0f, 28.0f)},
                       {random.range(-28.0f, 28.0f), 0, random.range(-28.0f, 28.0f)}});
  std::size_t corners = 0;
  const auto before = bench_support::allocations();
  for (auto _ : state)
    for (const auto& [from, to] : queries) corners += mesh->find_path(from, to, engine::nav_agent::search_extents).corners.size();
  benchmark::DoNotOptimize(corners);
  state.counters["queries"] = guard_count;
  // The sum runs over all iterations, so it is divided by iterations times 20. Summing the corners
  // also keeps the path results in use.
  state.counters["corners_per_query"] = double(corners) / double(state.iterations() * guard_count);
  state.counters["allocs_per_query"] = double(bench_support::allocations() - before) / double(state.iterations() * guard_count);
  state.counters["polygons"] = mesh->polygon_count();
}
BENCHMARK(BM_PathQueries)->Unit(benchmark::kMicrosecond);

// A frame of the Corridors level in the whole game scene: its two guards patrolling and watching
// with their cones cut at the walls, the character waiting at the start.
void BM_CorridorsFrame(benchmark::State& state) {
  engine::component_registry registry;
  trackshot::register_all_components(registry);
  engine::ui_system::set_registry(&registry);
  // The store lives in memory, so the level choice below touches no saved progress. Keys and input
  // are passed on as pointers and are declared before the runner, so they outlive it.
  engine::key_store keys = engine::key_store::in_memory();
  engine::input_state input;
  keys.set_int("Level", 8);
  keys.set_int(trackshot::GameManager::picked_level_key, 8);
  engine::scene_services services;
  services.keys = &keys;
  services.input = &input;
  engine::scene_runner runner(registry, services,
                              engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json", 1, frame_dt});
  if (!runner.load().empty()) {
    state.SkipWithError("the game scene does not load");
    return;
  }
  // The game manager's instance comes from the loaded scene, so play can be pressed only after
  // load has succeeded.
  trackshot::GameManager::ins->play();
  for (int i = 0; i < 60; ++i) runner.step();
  const auto before = bench_support::allocations();
  for (auto _ : state) runner.step();
  state.counters["allocs_per_frame"] = double(bench_support::allocations() - before) / double(state.iterations());
  engine::ui_system::set_registry(nullptr);
}
BENCHMARK(BM_CorridorsFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
