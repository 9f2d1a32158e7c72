// Recording and replay: a recorded autoplay run of each level plays back to the same state,
// a perturbed recording reports the first frame and the objects that differ, and a broken
// recording file is refused with the line and what is wrong there.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "app/autoplay/autoplay.hpp"
#include "app/game_components.hpp"
#include "app/memory_services.hpp"
#include "core/GameManager.hpp"
#include "platform/app/replay.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/services/asset_roots.hpp"

namespace {

// Levels are autoplayed with a recorder attached, and the recording is then fed to a second
// runner, whose state hashes are compared with the recorded checkpoints. Recording and replay each
// build new memory services and a new runner, sharing just the component registry and the asset
// roots, so a replay starts from a fresh install as the recording did. The perturbation tests move
// a recorded touch between those two steps. The file tests need no game and pass recordings
// through string streams.
const std::string game_scene = TRACKSHOT_SOURCE_DIR "/scenes/game.scene.json";

class replay_rig {
 public:
  replay_rig() : assets(engine::asset_roots({TRACKSHOT_SOURCE_DIR})) { trackshot::register_all_components(registry); }

  // The bot plays one level from a fresh install, recorded.
  // With a window, every frame in it is hashed as well as each second.
  engine::recording record_level(int level, std::optional<std::pair<std::uint64_t, std::uint64_t>> window = {}) {
    // The runner uses these services and the recorder uses the runner, so this order of locals
    // lets each be destroyed before what it depends on.
    trackshot::memory_services memory(assets, engine::ad_fill::always);
    engine::scene_runner runner(registry, memory.services, {game_scene, 1, 1.0f / 60.0f});
    // The 1 repeats the runner's seed from the line above. Replay builds its runner from the seed
    // in the recording, so the two must stay equal.
    engine::recorder recorder(runner, 1, {"--demo", "--level", std::to_string(level)});
    // Set before autoplay runs, because frames already played could no longer be hashed.
    if (window) recorder.hash_every_frame(window->first, window->second);
    trackshot::autoplay_options o;
    o.level = level;
    o.levels = 1;
    const auto results = trackshot::autoplay(o, runner, nullptr);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would not
    // compile in a function that has a result.
    EXPECT_EQ(results.size(), 1u);
    return recorder.finish();
  }

  engine::replay_report replay(const engine::recording& rec) {
    trackshot::memory_services memory(assets, engine::ad_fill::always);
    // Seed and frame step come from the recording, not from constants, so the replay advances in
    // the same steps as the recorded run.
    engine::scene_runner runner(registry, memory.services, {game_scene, rec.seed, rec.frame_dt});
    return engine::replay(rec, runner);
  }

  int level_count() {
    trackshot::memory_services memory(assets, engine::ad_fill::always);
    engine::scene_runner runner(registry, memory.services, {game_scene, 1, 1.0f / 60.0f});
    // Loading comes before the read below, which goes through the manager instance of the loaded
    // scene.
    EXPECT_TRUE(runner.load().empty());
    return static_cast<int>(trackshot::GameManager::ins->Levels.size());
  }

  engine::component_registry registry;
  engine::asset_roots assets;
};

TEST(Replay, EveryLevelsRecordedAutoplayReplaysToTheSameFinalState) {
  replay_rig rig;
  const int levels = rig.level_count();
  // Stops here if levels are lacking: with a count of 0 the loop below would pass without checking
  // anything.
  ASSERT_GE(levels, 8);
  for (int level = 0; level < levels; ++level) {
    const engine::recording rec = rig.record_level(level);
    ASSERT_FALSE(rec.checkpoints.empty()) << "level " << level;
    const engine::replay_report report = rig.replay(rec);
    EXPECT_TRUE(report.matched) << "level " << level << ": " << report.describe();
    EXPECT_EQ(report.final_hash, rec.final_hash) << "level " << level;
  }
}

TEST(Replay, APerturbedRecordingReportsTheFirstFrameAndTheObjectsThatDiffer) {
  replay_rig rig;
  engine::recording rec = rig.record_level(0);
  // The first drag on the look pad turns a little further than it did.
  engine::recorded_frame* drag = nullptr;
  // The !drag test keeps the first match while the loops run on to the end. The pointer leads into
  // rec.frames, so that vector must not grow while it is in use.
  for (auto& f : rec.frames)
    for (auto& t : f.touches)
      if (!drag && t.phase == engine::touch_phase::moved) drag = &f;
  ASSERT_NE(drag, nullptr);
  // Shifts every touch of that frame, not just the one that moved.
  for (auto& t : drag->touches) t.position.x += 40;
  const engine::replay_report report = rig.replay(rec);
  EXPECT_FALSE(report.matched);
  ASSERT_TRUE(report.first_difference.has_value());
  EXPECT_GE(*report.first_difference, drag->frame);
  // The first checkpoint after the drag is where the difference shows.
  std::uint64_t expected = 0;
  // Without a frame window the hashes are about a second apart, so the report can name a later
  // frame than the drag. With checkpoints at 59, 119 and 179 and a drag at 130, expected becomes
  // 179.
  for (const auto& c : rec.checkpoints)
    if (c.frame >= drag->frame) {
      expected = c.frame;
      break;
    }
  EXPECT_EQ(*report.first_difference, expected);
  EXPECT_FALSE(report.differing.empty());
  EXPECT_NE(report.describe().find("frame " + std::to_string(expected)), std::string::npos) << report.describe();
}

// The first moved touch of a recording: the bot's first drag on the look pad.
engine::recorded_frame* first_drag(engine::recording& rec) {
  // The result points into the caller's recording and is valid while its frames stay in place;
  // null means that no touch moved.
  for (auto& f : rec.frames)
    for (auto& t : f.touches)
      if (t.phase == engine::touch_phase::moved) return &f;
  return nullptr;
}

TEST(Replay, AFrameWindowNamesTheExactFrameWhereAPerturbedRunParts) {
  replay_rig rig;
  engine::recording plain = rig.record_level(0);
  const engine::recorded_frame* drag = first_drag(plain);
  ASSERT_NE(drag, nullptr);
  const std::uint64_t at = drag->frame;
  // The start is an unsigned subtraction, so the drag has to come at frame 5 or later.
  engine::recording rec = rig.record_level(0, {{at - 5, at + 70}});
  // The window adds checkpoints and changes nothing else.
  EXPECT_EQ(rec.final_hash, plain.final_hash);
  // From at - 5 to at + 70 is 76 frames counting both ends. One or two of them are second marks
  // that the plain recording has already, which leaves well over 60 new checkpoints.
  EXPECT_GT(rec.checkpoints.size(), plain.checkpoints.size() + 60);
  engine::recorded_frame* perturbed = first_drag(rec);
  ASSERT_NE(perturbed, nullptr);
  // The window was placed using the plain run, so it fits this recording only if the bot drags at
  // the same frame again.
  ASSERT_EQ(perturbed->frame, at);
  for (auto& t : perturbed->touches) t.position.x += 40;
  const engine::replay_report report = rig.replay(rec);
  EXPECT_FALSE(report.matched);
  ASSERT_TRUE(report.first_difference.has_value());
  // Frame at is hashed itself here, so the difference shows there and not at the next full second.
  EXPECT_EQ(*report.first_difference, at) << report.describe();
  EXPECT_FALSE(report.differing.empty());
}

TEST(ReplayFile, WritesAndReadsBackEveryPart) {
  engine::recording rec;
  rec.seed = 7;
  rec.args = {"--demo"};
  rec.keys = {{"Level", 3}};
  rec.frames.push_back({2, {{0, engine::touch_phase::began, {10.5f, 20.25f}}}, {"f1"}, {}});
  rec.reloads.push_back({1, {{"PickedLevel", 3}}});
  // This hash has its top bit set and is odd, so it comes back equal only if all 64 bits survive;
  // a double would lose the low ones.
  rec.checkpoints.push_back({59, 0xabcdef0123456789ull, {{"/A", 1}, {"/A/B", 2}}});
  rec.frame_count = 60;
  rec.final_hash = 42;
  std::stringstream file;
  rec.write(file);
  std::string error;
  const auto back = engine::recording::read(file, "r.rec", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, 7u);
  EXPECT_EQ(back->keys, rec.keys);
  ASSERT_EQ(back->frames.size(), 1u);
  EXPECT_EQ(back->frames[0].touches[0].position, (engine::vec2{10.5f, 20.25f}));
  EXPECT_EQ(back->frames[0].keys_down, std::vector<std::string>{"f1"});
  ASSERT_EQ(back->reloads.size(), 1u);
  EXPECT_EQ(back->reloads[0].keys, rec.reloads[0].keys);
  ASSERT_EQ(back->checkpoints.size(), 1u);
  EXPECT_EQ(back->checkpoints[0].hash, rec.checkpoints[0].hash);
  EXPECT_EQ(back->checkpoints[0].objects.size(), 2u);
  EXPECT_EQ(back->frame_count, 60u);
  EXPECT_EQ(back->final_hash, 42u);
}

TEST(ReplayFile, ABrokenFileIsRefusedWithItsLineAndTheFault) {
  const std::string header =
      R"({"recording":1,"seed":1,"frame_dt":0.0166,"args":[],"keys":{},"reloads_before":0})"
      "\n";
  const std::string end = R"({"frame":10,"end":"0000000000000001"})"
                          "\n";
  struct bad_case {
    const char* what;
    std::string text;
    const char* expected;
  };
  const bad_case cases[] = {
      {"empty", "", "r.rec: empty"},
      {"no header", end, "r.rec:1: the first line is not a recording's header"},
      {"newer format", R"({"recording":2,"seed":1,"frame_dt":0.1,"args":[],"keys":{}})", "r.rec:1: recording format 2"},
      {"bad frame delta", R"({"recording":1,"seed":1,"frame_dt":0,"args":[],"keys":{}})", "r.rec:1: frame_dt"},
      {"not JSON", header + "{frame\n" + end, "r.rec:2:"},
      {"bad phase", header + R"({"frame":1,"touches":[[0,"pressed",1,1]]})" "\n" + end,
       "r.rec:2: unknown touch phase 'pressed'"},
      {"bad hash", header + R"({"frame":1,"hash":"xyz","objects":{}})" "\n" + end, "r.rec:2: 'xyz' is not"},
      {"cut short", header + R"({"frame":1,"touches":[[0,"began",1,1]]})" "\n", "no end line"},
      {"after the end", header + end + end, "r.rec:3: a line after the end line"},
  };
  for (const bad_case& c : cases) {
    std::istringstream in(c.text);
    // New for each case, so a message from an earlier case cannot satisfy the search below.
    std::string error;
    EXPECT_FALSE(engine::recording::read(in, "r.rec", &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
