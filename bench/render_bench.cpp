// Frames per second of a scene of a few hundred boxes at 720 x 1280, drawn off-screen with
// Mesa's software rasteriser, and where the time goes: the scene walk that builds the frame
// plan, the OpenGL submission and rasterisation of that plan, and reading the frame back; and a
// crowd of skinned characters whose bones move every frame.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <vector>
#include <string>

#include "bench/alloc_counter.hpp"
#include "platform/anim/gltf_model.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"
#include "platform/scene/transform.hpp"
#include "platform/services/asset_roots.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/draw_plan.hpp"
#include "platform/app/game_window.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace {

// Builds scenes in code and times separate stretches of the way from scene to pixels. The scene
// walk stops at a frame plan and needs no window; the submit run draws one ready plan over and
// over; the full frame runs the scene, draws it and finishes. The crowd run does the same as the
// full frame, but turns thigh bones first. The benchmarks that draw share one window and skip with
// an error if it can't be opened. Each of them draws at least once before its timed loop, so
// first-time work stays out of the figures.
constexpr int width = 720;
constexpr int height = 1280;

// Opens the window on the first call and hands out the same one afterwards. A failed open isn't
// tried again: the static keeps its null, and open_error keeps the message for later callers. The
// driver variable must be set before the open, and its last argument 0 leaves a value already in
// the environment alone.
engine::game_window* shared_window(std::string* error) {
  static std::string open_error;
  static std::unique_ptr<engine::game_window> window = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return engine::game_window::open(width, height, &open_error);
  }();
  if (!window && error) *error = open_error;
  return window.get();
}

// A camera over a field of boxes (every tenth one glass), a few spheres and the ground.
std::unique_ptr<engine::scene> box_field(int boxes) {
  auto s = std::make_unique<engine::scene>();
  engine::input_state::of(*s).set_screen_size(width, height);
  auto& cam = s->create_object("Camera");
  cam.get_transform().set_position({0, 14, -22});
  cam.get_transform().set_euler_angles({32, 0, 0});
  cam.add_component<engine::camera>().field_of_view = 60;
  auto& ground = s->create_object("Ground");
  ground.get_transform().set_local_scale({4, 1, 4});
  ground.add_component<engine::mesh_renderer>().set_shape(engine::builtin_mesh::plane);
  auto& rnd = s->random();
  const int side = 20;
  for (int i = 0; i < boxes; ++i) {
    auto& o = s->create_object("Box" + std::to_string(i));
    // Layers of 20 by 20, so 300 boxes fill part of one layer and 1000 make two full layers and a
    // half. Box 437 lands in column 17, row 1, layer 1: x = 17 * 1.6 - 15 = 12.2, y = 0.5 + 1.2 =
    // 1.7, z = 1.6 - 12 = -10.4.
    o.get_transform().set_position({float(i % side) * 1.6f - 15, 0.5f + float(i / (side * side)) * 1.2f,
                                    float((i / side) % side) * 1.6f - 12});
    o.get_transform().set_euler_angles({0, rnd.range(0.0f, 360.0f), 0});
    auto& r = o.add_component<engine::mesh_renderer>();
    // The sphere and glass patterns overlap: every fiftieth object, starting with 0, is a glass
    // sphere.
    r.set_shape(i % 25 == 0 ? engine::builtin_mesh::sphere : engine::builtin_mesh::cube);
    r.material().color = {rnd.range(0.2f, 1.0f), rnd.range(0.2f, 1.0f), rnd.range(0.2f, 1.0f), i % 10 == 0 ? 0.5f : 1.0f};
    // Uses the same test as the alpha above; the two must change together, or a half-clear colour
    // would sit on a material marked opaque.
    r.material().transparent = i % 10 == 0;
  }
  s->start();
  return s;
}

void BM_SceneWalk(benchmark::State& state) {
  auto s = box_field(int(state.range(0)));
  engine::frame_plan plan;
  // An untimed first build, ahead of the baseline, keeps one-time allocations out of
  // allocs_per_frame. The loop refills the same plan.
  engine::build_frame_plan(*s, {width, height}, plan);
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    engine::build_frame_plan(*s, {width, height}, plan);
    benchmark::DoNotOptimize(plan.passes.data());
    ++frames;
  }
  state.counters["items"] = double(plan.item_count());
  state.counters["allocs_per_frame"] = double(bench_support::allocations() - before) / double(frames ? frames : 1);
}
BENCHMARK(BM_SceneWalk)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_GlSubmit(benchmark::State& state) {
  std::string error;
  auto* window = shared_window(&error);
  if (!window) return state.SkipWithError(("no OpenGL context: " + error).c_str());
  // Scene and plan are made once, so the loop times no scene walk.
  auto s = box_field(int(state.range(0)));
  engine::frame_plan plan;
  engine::build_frame_plan(*s, {width, height}, plan);
  const engine::ui_draw_list no_ui;
  window->renderer().draw(plan, no_ui, width, height);  // uploads the meshes once
  window->finish();
  for (auto _ : state) {
    window->renderer().draw(plan, no_ui, width, height);
    // Inside the loop, so finishing the frame is timed along with its submission.
    window->finish();
  }
  state.counters["draw_calls"] = window->renderer().counters().draw_calls;
  state.counters["triangles"] = window->renderer().counters().triangles;
}
// Wall time is used because the CPU time measured by default is that of the calling thread, which
// would leave out work a software rasteriser does on others.
BENCHMARK(BM_GlSubmit)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Readback(benchmark::State& state) {
  std::string error;
  auto* window = shared_window(&error);
  if (!window) return state.SkipWithError(("no OpenGL context: " + error).c_str());
  auto s = box_field(300);
  window->draw(*s);
  // Finishes the one drawn frame before timing, so its drawing isn't charged to the first read.
  // The loop reads that same frame into one reused texture.
  window->finish();
  engine::texture frame;
  for (auto _ : state) {
    window->read_frame(frame);
    benchmark::DoNotOptimize(frame.pixels32().data());
  }
}
BENCHMARK(BM_Readback)->Unit(benchmark::kMillisecond)->UseRealTime();

// Everything the window does for one frame; frames per second is the items rate.
void BM_FullFrame(benchmark::State& state) {
  std::string error;
  auto* window = shared_window(&error);
  if (!window) return state.SkipWithError(("no OpenGL context: " + error).c_str());
  auto s = box_field(int(state.range(0)));
  window->draw(*s);
  window->finish();
  for (auto _ : state) {
    s->run_frame(1.0f / 60);
    window->draw(*s);
    window->finish();
  }
  // One item per iteration, divided by wall time, gives frames per second: 20 ms a frame shows as
  // 50 items/s.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullFrame)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// Characters in rows before the camera, each the humanoid's skinned body on bone objects made
// from the model's own node tree.
struct crowd {
  // Owns the objects whose transforms thighs points to, so those pointers hold only while this
  // scene and its bones live. Moving a crowd leaves the scene where it is on the heap, and they
  // stay valid.
  std::unique_ptr<engine::scene> s = std::make_unique<engine::scene>();
  std::vector<engine::transform*> thighs;
};

crowd skinned_crowd(int characters, const engine::gltf_model& model) {
  crowd c;
  engine::scene& s = *c.s;
  engine::input_state::of(s).set_screen_size(width, height);
  auto& cam = s.create_object("Camera");
  cam.get_transform().set_position({0, 3, -8});
  cam.get_transform().set_euler_angles({15, 0, 0});
  cam.add_component<engine::camera>().field_of_view = 60;
  for (int i = 0; i < characters; ++i) {
    auto& root = s.create_object("Character" + std::to_string(i));
    // Rows of ten, centred on x from -5.4 to 5.4 and 2 apart in depth; 60 characters make six
    // rows.
    root.get_transform().set_position({float(i % 10) * 1.2f - 5.4f, 0, float(i / 10) * 2.0f});
    // A file may list a child before its parent: the tree is joined once every node exists.
    std::vector<engine::game_object*> bones;
    // Bones are pushed in node order, so a node's parent index also finds its bone. All start
    // under the character's root, and nodes with a negative parent stay there.
    for (const engine::model_node& n : model.nodes) {
      bones.push_back(&s.create_object(n.name, &root));
      // rfind from position 0 is a prefix test: only names that begin with "thigh." match.
      if (n.name.rfind("thigh.", 0) == 0) c.thighs.push_back(&bones.back()->get_transform());
    }
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
      engine::transform& t = bones[i]->get_transform();
      if (model.nodes[i].parent >= 0) t.set_parent(&bones[std::size_t(model.nodes[i].parent)]->get_transform(), false);
      // Set after the parent, since a local position is relative to it.
      t.set_local_position(model.nodes[i].position);
    }
    auto& body = s.create_object("Body", &root);
    body.add_component<engine::skinned_mesh_renderer>().set_mesh(model.body());
  }
  s.start();
  return c;
}

void BM_SkinnedCrowd(benchmark::State& state) {
  std::string error;
  auto* window = shared_window(&error);
  if (!window) return state.SkipWithError(("no OpenGL context: " + error).c_str());
  const engine::asset_roots roots({TRACKSHOT_SOURCE_DIR});
  const engine::gltf_model* model = engine::model_library::shared().find("anim/humanoid.gltf", &roots, &error);
  if (!model) return state.SkipWithError(error.c_str());
  crowd c = skinned_crowd(int(state.range(0)), *model);
  // The first frames upload the body once and bind each renderer's bones.
  for (int warm = 0; warm < 2; ++warm) {
    c.s->run_frame(1.0f / 60);
    window->draw(*c.s);
  }
  window->finish();
  // Taken after the warm-up frames, so their uploads and bone binding don't count as allocations
  // per frame.
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    // A sine of amplitude 30 that repeats about every 63 frames; frame 10 gives sin(1) * 30, about
    // 25.2. Neighbours in the thigh list turn opposite ways.
    const float swing = std::sin(float(frames) * 0.1f) * 30;
    for (std::size_t i = 0; i < c.thighs.size(); ++i)
      c.thighs[i]->set_local_rotation(engine::euler(i % 2 ? swing : -swing, 0, 0));
    // Runs after the thighs are turned, so the frame and its draw work on the new pose and no two
    // successive frames can share one.
    c.s->run_frame(1.0f / 60);
    window->draw(*c.s);
    window->finish();
    ++frames;
  }
  state.counters["draw_calls"] = window->renderer().counters().draw_calls;
  state.counters["triangles"] = window->renderer().counters().triangles;
  state.counters["allocs_per_frame"] = double(bench_support::allocations() - before) / double(frames ? frames : 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SkinnedCrowd)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
