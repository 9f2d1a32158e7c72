// Subsystems run in their fixed slot order in every phase, whatever order they were added in.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/audio_system.hpp"
#include "platform/input/input_state.hpp"
#include "platform/input/scene_input.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/physics/physics_2d_world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using engine::system_slot;

// Shared by all the recording systems. It must point to a live vector while a frame runs, since
// note does not check it for null.
std::vector<std::string>* g_calls = nullptr;

// Each slot gives a type of its own, so one template supplies a system for every slot.
template <system_slot Slot>
class recording_system final : public engine::scene_system {
 public:
  static constexpr system_slot slot = Slot;
  void frame_begin(engine::scene&) override { note("begin"); }
  void physics_step(engine::scene&, float) override { note("step"); }
  void frame_end(engine::scene&) override { note("end"); }
  void render(engine::scene&) override { note("render"); }

 private:
  static void note(const char* phase) {
    // The slot's value is the index into the name table, so the physics_3d system writes "step
    // physics_3d" in the step phase.
    g_calls->push_back(std::string(phase) + " " +
                       std::string(engine::system_slot_names[std::size_t(Slot)]));
  }
};

TEST(SystemSlots, EveryPhaseWalksTheSlotsInTheirFixedOrderNotTheOrderOfAdding) {
  std::vector<std::string> calls;
  g_calls = &calls;
  engine::scene s;
  // Added last slot first.
  s.add_system(std::make_unique<recording_system<system_slot::render>>());
  s.add_system(std::make_unique<recording_system<system_slot::audio>>());
  s.add_system(std::make_unique<recording_system<system_slot::navigation>>());
  s.add_system(std::make_unique<recording_system<system_slot::physics_2d>>());
  s.add_system(std::make_unique<recording_system<system_slot::physics_3d>>());
  s.add_system(std::make_unique<recording_system<system_slot::ui>>());
  s.add_system(std::make_unique<recording_system<system_slot::input>>());
  // With exactly one fixed step, each system records a single "step" line; a second step would add
  // seven more and break the comparison.
  s.run_frame(engine::game_clock::default_fixed_delta);  // one fixed step
  g_calls = nullptr;

  std::vector<std::string> expected;
  // The phase is the outer loop: all seven systems finish one phase before the next begins, which
  // gives 4 x 7 = 28 lines.
  for (const char* phase : {"begin", "step", "end", "render"})
    for (auto name : {"input", "ui", "physics_3d", "physics_2d", "navigation", "audio", "render"})
      expected.push_back(std::string(phase) + " " + name);
  EXPECT_EQ(calls, expected);
}

TEST(SystemSlots, EngineSubsystemsLandInTheirOwnSlotsWhateverIsReachedFirst) {
  engine::scene s;
  // Nothing is passed to add_system here; calling of(s) is enough to fill a slot. The calls run
  // roughly backwards through the slot order, so a slot chosen by arrival would show up as a wrong
  // pointer below.
  auto& audio = engine::audio_system::of(s);
  auto& nav = engine::nav_system::of(s);
  auto& flat = engine::physics_2d_world::of(s);
  auto& world = engine::physics_world::of(s);
  auto& ui = engine::ui_system::of(s);
  auto& input = engine::scene_input::of(s);
  EXPECT_EQ(s.system_at(system_slot::input), &input);
  EXPECT_EQ(s.system_at(system_slot::ui), &ui);
  EXPECT_EQ(s.system_at(system_slot::physics_3d), &world);
  EXPECT_EQ(s.system_at(system_slot::physics_2d), &flat);
  EXPECT_EQ(s.system_at(system_slot::navigation), &nav);
  EXPECT_EQ(s.system_at(system_slot::audio), &audio);
  // Nothing above reached for a render system, so its slot stays empty and reads as null.
  EXPECT_EQ(s.system_at(system_slot::render), nullptr);
  // Asking again returns the system already in the slot and does not build another.
  EXPECT_EQ(&engine::physics_world::of(s), &world);
}

TEST(SystemSlots, ASecondSubsystemForATakenSlotIsRefused) {
  engine::scene s;
  (void)engine::physics_world::of(s);
  // The slot was filled by the call to of(s), so adding another system to it throws and does not
  // replace the first.
  EXPECT_THROW(s.add_system(std::make_unique<engine::physics_world>(s)), std::logic_error);
}

}  // namespace
