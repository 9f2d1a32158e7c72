/*
 * Plays the game's sounds into a silent output that records every play, then checks how many
 * started and when. The fixture wires a sound manager to four sources with clips of known length
 * and starts the scene; tests then request sounds directly, or through a walker that asks at every
 * physics step, and run frames to move the clock. Plays are counted by clip name, so each clip
 * needs its own. The manager is reached through a shared static handle, which the newest one takes
 * over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Sound.hpp"
#include "core/SoundManager.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/scene/scene.hpp"

namespace core_test {
namespace {

using engine::game_object;
using trackshot::SoundManager;

constexpr float step_dt = 0.02f;  // one physics step per frame: 50 steps a second

// Only the length matters, so the samples are all zero. At 1000 a second, a 0.5 s clip holds 500
// of them.
engine::clip_ptr clip_of(std::string name, double seconds) {
  constexpr int rate = 1000;
  return std::make_shared<engine::audio_clip>(std::move(name),
                                              std::vector<float>(static_cast<std::size_t>(seconds * rate)), rate);
}

// Asks for a footstep at every physics step while walking, as the player runner does.
struct Walker : engine::behaviour<Walker> {
  static constexpr std::string_view component_name = "CoreTestWalker";
  bool walking = true;
  void on_physics_step() override {
    // The walker keeps no timing of its own; spacing the steps out is left to the manager.
    if (walking) SoundManager::ins->FootStepFunction();
  }
};

class SoundManagerTest : public ::testing::Test {
 protected:
  // A test calls this before using the manager. The sources and the interval are set before the
  // scene starts, so they are in place for its first frame.
  void build(double step_length = 0.1, float interval = 0.4f) {
    game_object& root = s.create_object("SoundManager");
    sm = &root.add_component<SoundManager>();
    sm->FireSound = &source(root, "Fire", clip_of("core shot", 0.3));
    sm->FootStepSound = &source(root, "FootStep", clip_of("core step", step_length));
    sm->ReloadSound = &source(root, "Reload", clip_of("core reload", 1.0));
    sm->LevelCompletedSound = &source(root, "LevelComplete", clip_of("core jingle", 2.0));
    sm->TimeToPlayFootStepSound = interval;
    s.start();
  }
  engine::audio_source& source(game_object& parent, std::string name, engine::clip_ptr clip) {
    auto& src = s.create_object(std::move(name), &parent).add_component<engine::audio_source>();
    // A source that played on awake would add a play no test asked for and throw the counts off.
    src.play_on_awake = false;
    src.set_clip(std::move(clip));
    return src;
  }
  void run_for(float seconds, float dt = step_dt) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) s.run_frame(dt);
  }
  // Game times at which a footstep started, sampled after every frame.
  std::vector<double> walk_for(float seconds) {
    std::vector<double> starts;
    // Starting from the current count leaves out steps heard before this walk.
    int heard = audio.play_count("core step");
    for (int i = 0, n = static_cast<int>(seconds / step_dt + 0.5f); i < n; ++i) {
      s.run_frame(step_dt);
      // Adds one entry for each new play, so two starts within a frame would both appear with the
      // same time. Times are exact to one frame.
      for (int now = audio.play_count("core step"); heard < now; ++heard) starts.push_back(s.clock().time());
    }
    return starts;
  }

  // Declared before the scene, which holds a pointer to it, so it is built first and destroyed
  // last.
  engine::silent_audio_output audio;
  engine::scene s{engine::scene_services{.audio = &audio}};
  SoundManager* sm = nullptr;
};

TEST_F(SoundManagerTest, TheLastManagerCreatedIsTheOne) {
  build();
  EXPECT_EQ(SoundManager::ins.get(), sm);
  // The first manager is still alive, yet adding a second moves the handle to it at once, without
  // a frame.
  auto& later = s.create_object("Another").add_component<SoundManager>();
  EXPECT_EQ(SoundManager::ins.get(), &later);
}

TEST_F(SoundManagerTest, ASecondShotRestartsTheShotSound) {
  build();
  sm->FireSoundFunction();
  // The shot lasts 0.3 s, so at 0.1 s it is still sounding when the second request cuts it off and
  // starts anew.
  run_for(0.1f);
  sm->FireSoundFunction();
  ASSERT_EQ(audio.play_count("core shot"), 2);
  EXPECT_EQ(audio.plays()[0].state, engine::silent_audio_output::voice_state::stopped);
  EXPECT_TRUE(sm->FireSound->is_playing());
}

TEST_F(SoundManagerTest, ReloadAndJingleLetAPlayingSoundFinish) {
  struct row {
    const char* clip;
    void (*request)(SoundManager&);
    float length;
  };
  const row rows[] = {{"core reload", [](SoundManager& m) { m.ReloadSoundFunction(); }, 1.0f},
                      {"core jingle", [](SoundManager& m) { m.LevelCompleteSoundFunction(); }, 2.0f}};
  build();
  for (const row& r : rows) {
    SCOPED_TRACE(r.clip);
    r.request(*sm);
    // Halfway through, the repeated request is dropped and the count stays at 1. Once the clip has
    // run out, with a tenth of a second to spare, the same request starts a second play.
    run_for(r.length / 2);
    r.request(*sm);
    EXPECT_EQ(audio.play_count(r.clip), 1);
    run_for(r.length / 2 + 0.1f);
    r.request(*sm);
    EXPECT_EQ(audio.play_count(r.clip), 2);
  }
}

TEST_F(SoundManagerTest, WalkingGivesOneFootstepPerIntervalPlusAStep) {
  build();
  auto& walker = s.create_object("Player").add_component<Walker>();
  const double start = s.clock().time();
  const std::vector<double> steps = walk_for(3);
  // 3 s of walking at 0.42 s a step; one request per physics step would give 150.
  ASSERT_EQ(steps.size(), 7u);
  // The first step sounds a full interval after walking starts.
  EXPECT_NEAR(steps[0] - start, 0.4 + step_dt, 1e-6);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] - steps[i - 1], 0.4 + step_dt, 1e-6);

  // A step already pending when walking stops still sounds once; then nothing.
  walker.walking = false;
  const std::size_t before = audio.play_count("core step");
  run_for(1);
  // Whether a step is pending depends on where in the cycle walking stopped, so none or one may
  // follow. A second is longer than the 0.42 s wait, so by then the flag must be down.
  EXPECT_LE(audio.play_count("core step"), static_cast<int>(before) + 1);
  EXPECT_FALSE(sm->PlayStepSound);
  const int settled = audio.play_count("core step");
  run_for(1);
  EXPECT_EQ(audio.play_count("core step"), settled);
}

TEST_F(SoundManagerTest, AStepStillSoundingWhenTheWaitEndsIsSkipped) {
  build(/*step_length=*/0.5, /*interval=*/0.1f);
  s.create_object("Player").add_component<Walker>();
  const std::vector<double> steps = walk_for(2);
  // Each 0.5 s step outlasts the 0.12 s request cycle, so only every fifth cycle sounds.
  ASSERT_GE(steps.size(), 3u);
  // Sounding on every fifth cycle puts the starts 0.6 s apart, and none may come before the
  // previous clip's 0.5 s are over. Requests let through on each cycle would give about 16 in 2 s.
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i] - steps[i - 1], 0.5 - 1e-6);
  EXPECT_LT(steps.size(), 6u);
}

TEST_F(SoundManagerTest, APausedGameHoldsAPendingFootstep) {
  build();
  // A single request with no walker, so no later request can be what produces the sound.
  sm->FootStepFunction();
  EXPECT_TRUE(sm->PlayStepSound);
  s.clock().set_time_scale(0);
  // Frames keep running with the game time stopped. Two seconds of them would far outlast the 0.4
  // s wait if it counted real frames.
  run_for(2);
  EXPECT_EQ(audio.play_count("core step"), 0);
  s.clock().set_time_scale(1);
  // The wait resumes with the clock, and half a second is enough to finish it.
  run_for(0.5f);
  EXPECT_EQ(audio.play_count("core step"), 1);
  EXPECT_FALSE(sm->PlayStepSound);
}

TEST(Sound, PlaysItsOwnSourceOnItsFirstFrame) {
  engine::silent_audio_output audio;
  engine::scene s{engine::scene_services{.audio = &audio}};
  game_object& o = s.create_object("Bang");
  auto& src = o.add_component<engine::audio_source>();
  src.play_on_awake = false;
  src.set_clip(clip_of("core bang", 1.0));
  auto& sound = o.add_component<trackshot::Sound>();
  s.start();
  EXPECT_EQ(audio.play_count("core bang"), 0);
  s.run_frame(step_dt);
  // The test never assigns this field; the component has found the source on its own object by the
  // end of the first frame. With play on awake off, the one play is its doing.
  EXPECT_EQ(sound.shell.get(), &src);
  EXPECT_EQ(audio.play_count("core bang"), 1);
}

}  // namespace
}  // namespace core_test
