// Cost of scratching a 1024 x 1024 cover at 60 strokes a second (one stroke frame per frame,
// the finger 40 pixels further each frame, a 32-pixel brush), against the same scene's frame
// with the finger moving beside the cover and with no finger at all; the GPU side of it, the changed rectangle sent each frame against the
// whole picture; and the Vault level in the game scene while the finger scratches, against one
// physics step of the same scene.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "bench/alloc_counter.hpp"
#include "bench/game_level.hpp"
#include "minigames/scratch/BrushTest.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/box_collider_2d.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/app/game_window.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

constexpr float frame_dt = 1.0f / 60.0f;
constexpr int cover_side = 1024;
constexpr int brush_radius = 32;
constexpr float finger_step = 40;
constexpr int screen_w = 1080;
constexpr int screen_h = 1920;

// A finger sweeping back and forth over a square, a fixed step each frame.
class sweeping_finger {
 public:
  sweeping_finger(engine::vec2 origin, float side) : origin_(origin), side_(side) {}
  engine::vec2 next() {
    x_ += rightward_ ? finger_step : -finger_step;
    if (x_ > side_ || x_ < 0) {
      rightward_ = !rightward_;
      x_ = std::clamp(x_, 0.0f, side_);
      y_ += 2 * brush_radius;
      if (y_ > side_) y_ = 0;
    }
    return origin_ + engine::vec2{x_, y_};
  }

 private:
  engine::vec2 origin_;
  float side_;
  float x_ = 0, y_ = 0;
  bool rightward_ = true;
};

// A screen-space canvas with the cover filling a 1024 x 1024 rectangle: one texture pixel per
// screen pixel.
struct cover_scene {
  engine::scene s;
  std::shared_ptr<engine::texture> picture = std::make_shared<engine::texture>(cover_side, cover_side,
                                                                               engine::color32{150, 150, 160, 255});
  trackshot::BrushTest* cover = nullptr;
  engine::input_state& input = engine::input_state::of(s);
  sweeping_finger finger{{screen_w / 2.0f - cover_side / 2.0f + 1, screen_h / 2.0f - cover_side / 2.0f + 1},
                         cover_side - 2};

  cover_scene() {
    input.set_screen_size(screen_w, screen_h);
    auto& c = s.create_object("Canvas");
    auto& canvas = c.add_component<engine::canvas>();
    canvas.scale_mode = engine::canvas_scale_mode::constant_pixel_size;
    auto& o = s.create_object("Cover", &c);
    o.add_component<engine::rect_layout>().set_size_delta({cover_side, cover_side});
    o.add_component<engine::image>().set_sprite(engine::sprite::whole(picture));
    o.add_component<engine::box_collider_2d>().set_size({cover_side, cover_side});
    cover = &o.add_component<trackshot::BrushTest>();
    cover->erSize = brush_radius;
    s.start();
    s.run_frame(frame_dt);
  }
  void press() {
    input.inject_touch(0, engine::touch_phase::began, finger.next());
    s.run_frame(frame_dt);
  }
  void stroke_frame() {
    input.inject_touch(0, engine::touch_phase::moved, finger.next());
    s.run_frame(frame_dt);
  }
};

void count_allocations(benchmark::State& state, std::uint64_t before, std::int64_t frames) {
  state.counters["allocs_per_frame"] = double(bench_support::allocations() - before) / double(frames ? frames : 1);
}

void BM_ScratchFrame(benchmark::State& state) {
  cover_scene c;
  c.press();
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    c.stroke_frame();
    ++frames;
  }
  count_allocations(state, before, frames);
}

// The same finger moving beside the cover: the input and UI work of a moving finger without a
// stroke (the input queue's own allocation shows here too).
void BM_FingerBesideCoverFrame(benchmark::State& state) {
  cover_scene c;
  c.finger = sweeping_finger{{4, 4}, 20};
  c.press();
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    c.stroke_frame();
    ++frames;
  }
  count_allocations(state, before, frames);
}

void BM_ScratchSceneIdleFrame(benchmark::State& state) {
  cover_scene c;
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    c.s.run_frame(frame_dt);
    ++frames;
  }
  count_allocations(state, before, frames);
}

engine::game_window* shared_window() {
  static std::unique_ptr<engine::game_window> window = [] {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return engine::game_window::open(screen_w, screen_h);
  }();
  return window.get();
}

// The stroke frame drawn: the changed rectangle goes to the GPU (whole = false), or the whole
// picture does, as it would if every stroke re-applied the full texture.
void BM_ScratchDrawn(benchmark::State& state) {
  engine::game_window* window = shared_window();
  if (!window) {
    state.SkipWithError("no OpenGL context can be made here");
    return;
  }
  const bool whole = state.range(0) == 1;
  cover_scene c;
  c.press();
  window->draw(c.s);
  std::int64_t texels = 0, frames = 0;
  for (auto _ : state) {
    c.stroke_frame();
    if (whole) c.cover->m_Texture->apply();
    window->draw(c.s);
    window->finish();
    texels += window->counters().texels;
    ++frames;
  }
  state.counters["texels_sent_per_frame"] = double(texels) / double(frames ? frames : 1);
  state.SetLabel(whole ? "whole picture sent" : "changed rectangle sent");
}

// The game scene on the Vault, started, with a finger scratching the plate over the code.
struct vault_in_play : bench_support::game_level {
  sweeping_finger finger{{130, 750}, 220};

  vault_in_play() : game_level(7) {
    step(30);
    input.inject_touch(0, engine::touch_phase::began, finger.next());
    runner->step();
  }
};

void BM_VaultScratchFrame(benchmark::State& state) {
  vault_in_play play;
  const auto before = bench_support::allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    play.input.inject_touch(0, engine::touch_phase::moved, play.finger.next());
    play.runner->step();
    ++frames;
  }
  count_allocations(state, before, frames);
  state.counters["objects"] = double(play.runner->current().object_count());
}

void BM_VaultPhysicsStep(benchmark::State& state) {
  vault_in_play play;
  engine::scene& s = play.runner->current();
  engine::physics_world& world = engine::physics_world::of(s);
  const float step = s.clock().fixed_delta();
  for (auto _ : state) world.physics_step(s, step);
}

BENCHMARK(BM_ScratchFrame)->Iterations(60 * 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FingerBesideCoverFrame)->Iterations(60 * 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScratchSceneIdleFrame)->Iterations(60 * 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScratchDrawn)->Arg(0)->Arg(1)->Iterations(60 * 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VaultScratchFrame)->Iterations(60 * 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VaultPhysicsStep)->Iterations(60 * 20)->Unit(benchmark::kMicrosecond);

}  // namespace
