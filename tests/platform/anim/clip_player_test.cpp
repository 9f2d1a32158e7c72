#include "platform/anim/clip_player.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/anim/animator.hpp"
#include "platform/data/json_field_writer.hpp"
#include "platform/diag/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "platform/services/asset_roots.hpp"

namespace {

using engine::quat;
using engine::vec3;

constexpr float frame_dt = 1.0f / 60;

// A figure with hips and one thigh, an animator that idles, walks while "Walk", and a rig that
// shows it with the clips below.
struct ClipPlayer : ::testing::Test {
  engine::scene s;
  engine::game_object& body = s.create_object("Guard");
  engine::animator& anim = body.add_component<engine::animator>();
  engine::game_object& rig = s.create_object("Rig", &body);
  engine::game_object& hips = s.create_object("hips", &rig);
  engine::game_object& thigh = s.create_object("thigh.L", &hips);
  engine::clip_player* player = nullptr;

  ClipPlayer() {
    engine::bone_clip_library::shared().put("test/figure.json", engine::bone_clip_set::parse(R"({"clips":[
      {"name":"idle","length":1,"loop":true,"tracks":[{"bone":"thigh.L","rotation":[[0,0,0,0]]}]},
      {"name":"walk","length":1,"loop":true,"tracks":[{"bone":"thigh.L","rotation":[[0,-40,0,0],[0.5,40,0,0],[1,-40,0,0]]}]},
      {"name":"die","length":0.5,"tracks":[{"bone":"hips","rotation":[[0,0,0,0],[0.5,-90,0,0]]},
                                            {"bone":"hips","position":[[0,0,0,0],[0.5,0,-0.8,0]]}]}]})",
                                                                                              "figure.json"));
    hips.get_transform().set_local_position({0, 0.9f, 0});
    anim.states = {{"Idle", "idle", 1.0f, true}, {"Walk", "walk", 1.0f, true}};
    anim.transitions = {{"Any", "Walk", {{"Walk", engine::anim_condition_mode::if_true}}}};
    anim.parameters = {{"Walk", engine::anim_parameter_type::boolean}};
    player = &rig.add_component<engine::clip_player>();
    player->clips = "test/figure.json";
    s.start();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) s.run_frame(frame_dt);
  }
  float thigh_angle() const { return engine::angle(thigh.get_transform().local_rotation(), quat{1, 0, 0, 0}); }
};

TEST_F(ClipPlayer, AWalkingGuardsLimbsLeaveTheRestPoseAfterACrossFade) {
  run(10);
  EXPECT_EQ(player->playing()->name, "idle");
  EXPECT_NEAR(thigh_angle(), 0, 1e-3);
  anim.set_bool("Walk", true);
  run(1);
  ASSERT_EQ(player->playing()->name, "walk");
  const float first = thigh_angle();
  EXPECT_GT(first, 0.5f);
  EXPECT_LT(first, 20) << "the first frame of a fade sits near the pose it leaves";
  run(29);
  EXPECT_GT(thigh_angle(), 35) << "half a second into the walk the thigh swings forward";
  EXPECT_EQ(player->bone_count(), 2u);
}

TEST_F(ClipPlayer, ADeadGuardStartsFallingTheFrameItDiesAndLiesDownByTheClipsEnd) {
  run(5);
  const float standing = hips.get_transform().position().y;
  anim.set_enabled(false);  // how the game takes a character's life
  run(1);
  EXPECT_EQ(player->playing()->name, "die");
  EXPECT_LT(hips.get_transform().position().y, standing);
  run(30);
  EXPECT_NEAR(hips.get_transform().position().y, standing - 0.8f, 1e-3);
  const vec3 up = hips.get_transform().rotation() * vec3{0, 1, 0};
  EXPECT_LT(up.y, 0.1f) << "no longer upright";
  anim.set_enabled(true);
  run(30);
  EXPECT_EQ(player->playing()->name, "idle");
  EXPECT_NEAR(hips.get_transform().position().y, standing, 1e-3) << "alive again, it stands";
}

// A bone whose pose stays the same from frame to frame is not written again, so nothing below
// it reads as moved; a bone that code has moved since is posed again all the same.
TEST_F(ClipPlayer, ABoneHeldStillIsNotMarkedMovedYetCodeThatMovesItIsUndone) {
  run(20);  // idling, the fade long over: the thigh holds its one key, the hips rest
  std::uint64_t before = engine::transform::move_version();
  run(1);
  EXPECT_FALSE(thigh.get_transform().moved_since(before));
  EXPECT_FALSE(hips.get_transform().moved_since(before));

  thigh.get_transform().set_local_rotation(engine::euler(30, 0, 0));
  hips.get_transform().set_local_position({0, 2, 0});
  run(1);
  EXPECT_NEAR(thigh_angle(), 0, 1e-3) << "the clip's pose again";
  EXPECT_EQ(hips.get_transform().local_position(), (vec3{0, 0.9f, 0}));

  anim.set_bool("Walk", true);
  run(20);
  before = engine::transform::move_version();
  run(1);
  EXPECT_TRUE(thigh.get_transform().moved_since(before)) << "a swinging thigh moves every frame";
}

// Which clip a state shows is worked out once; a set-up written through the fields (as the
// inspector or a script writes it) is read again.
TEST_F(ClipPlayer, AStateWhoseClipIsRewrittenShowsTheNewClip) {
  anim.set_bool("Walk", true);
  run(5);
  ASSERT_EQ(player->playing()->name, "walk");
  anim.states[1].clip = "idle";
  (void)engine::write_fields(anim);  // a visit of the fields that may write them
  run(1);
  EXPECT_EQ(player->playing()->name, "idle");
  anim.states.push_back({"Walk", "die", 1.0f, false});  // a second state of that name: the first counts
  run(1);
  EXPECT_EQ(player->playing()->name, "idle");
}

TEST(ClipPlayerFile, AMissingClipFileIsReportedOnceAndTheBonesStayPut) {
  engine::scene s;
  auto& body = s.create_object("Guard");
  body.add_component<engine::animator>();
  auto& bone = s.create_object("hips", &body);
  auto& p = body.add_component<engine::clip_player>();
  p.clips = "anim/no_such_file.json";
  (void)engine::log::take_since_last_read();
  s.start();
  for (int i = 0; i < 3; ++i) s.run_frame(frame_dt);
  int reports = 0;
  for (const auto& line : engine::log::take_since_last_read())
    if (line.text.find("ClipPlayer shows no clips: clip file scenes/anim/no_such_file.json") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(bone.get_transform().local_rotation(), (quat{1, 0, 0, 0}));
}

// Every clip a character template's animator names is in the humanoid's clip file, so no state
// of a character that wears the rig shows a resting figure.
TEST(ClipPlayerFile, TheHumanoidHasEveryClipItsWearersStatesName) {
  const engine::asset_roots roots({TRACKSHOT_SOURCE_DIR});
  std::string error;
  const auto* set = engine::bone_clip_library::shared().find("anim/humanoid.json", &roots, &error);
  ASSERT_NE(set, nullptr) << error;
  for (const char* file : {"templates/enemy.json", "templates/cover/soldier.json", "templates/movers/aimer.json",
                           "templates/movers/charger.json", "templates/movers/fleer.json", "templates/movers/runner.json",
                           "templates/movers/arrestee.json", "templates/cone/guard.json", "templates/bodyguard/guard.json",
                           "templates/magic/walker.json", "templates/magic/boss.json"}) {
    std::ifstream in(std::string(TRACKSHOT_SOURCE_DIR "/scenes/") + file);
    const auto j = nlohmann::json::parse(in);
    ASSERT_NE(j.dump().find("templates/anim/humanoid.json"), std::string::npos) << file << " wears no rig";
    for (const auto& c : j["components"])
      if (c["type"] == "Animator")
        for (const auto& state : c["states"]) {
          SCOPED_TRACE(std::string(file) + ": " + state["name"].get<std::string>());
          EXPECT_NE(set->find(state["clip"].get<std::string>()), nullptr);
        }
  }
}

}  // namespace
