// Walking levels loaded from files with the player rig: the shipped levels' tracks are checked
// for shape, and two practice levels (kept next to this test, so that they stay as they are
// while the shipped levels grow) are played through the look pad the way a player would:
// halt, hold the pad, drag onto a target, walk on.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_components.hpp"
#include "core/GameManager.hpp"
#include "core/track/StopTrack.hpp"
#include "core/track/WayPoints.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/input/input_state.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/null_analytics.hpp"
#include "platform/physics/collider.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "player/walking/FirstPersonController.hpp"
#include "player/walking/PlayerScript.hpp"

namespace {

using engine::vec2;
using engine::vec3;
using trackshot::GameManager;
using trackshot::PlayerScript;
using trackshot::StopTrack;

void replace(std::string& text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WalkingLevelTest : public ::testing::Test {
 protected:
  WalkingLevelTest() {
    trackshot::register_all_components(registry);
    engine::ui_system::set_registry(&registry);
  }
  ~WalkingLevelTest() override { engine::ui_system::set_registry(nullptr); }

  // Index 0 and 2 are the practice levels, or with `shipped` the game's own first and third.
  void load(int level, bool shipped = false) {
    // One scene at a time: the game manager of a live scene would keep its place as the first.
    scene.reset();
    keys.set_int("Level", level);
    const std::string root = TRACKSHOT_SOURCE_DIR;
    const std::string file = "tests/player/walking/walking_levels.scene.json";
    std::string text = read_file(root + "/" + file);
    if (shipped) {
      replace(text, "../tests/player/walking/levels/practice_warehouse.json", "levels/00_warehouse.json");
      replace(text, "../tests/player/walking/levels/practice_rooftops.json", "levels/02_rooftops.json");
    }
    engine::scene_load_options options;
    options.services = engine::scene_services{.keys = &keys, .analytics = &analytics, .input = &input};
    auto result = engine::scene_loader(registry).load_text(text, file, root + "/scenes", options);
    ASSERT_TRUE(result.ok()) << result.message();
    scene = std::move(result.loaded);
  }
  [[nodiscard]] PlayerScript& player() { return *PlayerScript::instance; }
  [[nodiscard]] GameManager& gm() { return *GameManager::ins; }
  [[nodiscard]] StopTrack& current() { return *player().AllTracks; }
  // The player finds its first waypoint on its first frame.
  [[nodiscard]] bool halted() {
    return player().AllTracks && current().IsStopTrack && current().TempReach;
  }

  void frame() {
    input.begin_frame();
    scene->run_frame(1.0f / 60);
  }

  // The live target nearest the player.
  engine::game_object* nearest_target() {
    engine::game_object* best = nullptr;
    float best_d = 1e9f;
    for (const engine::Ref<engine::game_object>& e : scene->find_with_tag("Enemy")) {
      const float d = engine::distance(e->get_transform().position(), player().get_transform().position());
      if (d < best_d) best = e.get(), best_d = d;
    }
    return best;
  }

  // One frame of a player's thumb: while halted, once the pad shows, hold it and drag the view
  // onto the nearest target; while walking, keep off the pad.
  void play_frame() {
    const bool pad_shown = gm().TouchPad->active_in_hierarchy();
    if (halted() && pad_shown && scene->find_first_with_tag("Enemy")) {
      if (!finger_down) {
        input.inject_touch(0, engine::touch_phase::began, finger);
        finger_down = true;
      } else if (engine::game_object* target = nearest_target()) {
        const engine::transform& cam = *player().FpsCamera;
        vec3 to = target->get_transform().position() - cam.position();
        const float error = engine::signed_angle(vec3{cam.forward().x, 0, cam.forward().z},
                                                 vec3{to.x, 0, to.z}, engine::axis::up);
        const float per_pixel = trackshot::FirstPersonController::instance->XSenstivity;
        const float drag = engine::clamp(0.5f * error / per_pixel, -30, 30);
        finger.x += drag;
        input.inject_touch(0, engine::touch_phase::moved, finger);
      }
    } else if (finger_down) {
      input.inject_touch(0, engine::touch_phase::ended, finger);
      finger_down = false;
      finger = {360, 300};
    }
    frame();
    max_drop = std::min(max_drop, player().get_transform().position().y);
  }

  // Plays until the player stands at the last waypoint; records the waypoints it halted at.
  bool play_to_the_end(float limit_seconds) {
    gm().play();
    for (int i = 0; i < limit_seconds * 60; ++i) {
      if (halted() && (halted_at.empty() || halted_at.back() != player().Counts))
        halted_at.push_back(player().Counts);
      if (player().ForceIdle) return true;
      play_frame();
    }
    return false;
  }

  // What a failed run looked like at its end.
  std::string state() {
    PlayerScript& p = player();
    std::ostringstream out;
    const vec3 at = p.get_transform().position();
    out << "at waypoint " << p.Counts << ", position (" << at.x << ", " << at.y << ", " << at.z
        << "), halted " << halted() << ", fire held " << p.shootnow << ", aim on "
        << (p.hit.has_collider() ? p.hit.collider->object().path() : std::string("nothing"))
        << ", bullets " << gm().CurrentBullets << ", live enemies " << gm().AllEnemies;
    return out.str();
  }

  engine::component_registry registry;
  engine::key_store keys = engine::key_store::in_memory();
  engine::null_analytics analytics;
  engine::input_state input;
  std::unique_ptr<engine::scene> scene;
  vec2 finger{360, 300};
  bool finger_down = false;
  std::vector<int> halted_at;
  float max_drop = 1e9f;
};

TEST_F(WalkingLevelTest, EachTrackEndsInALastWaypointAndEveryPointIsWellFormed) {
  for (const auto& [level, shipped] : {std::pair{0, true}, {2, true}, {0, false}, {2, false}}) {
    SCOPED_TRACE(testing::Message() << (shipped ? "shipped" : "practice") << " level " << level);
    load(level, shipped);
    const auto& track = trackshot::WayPoints::instance->WayTrack;
    ASSERT_GE(track.size(), 3u);
    for (std::size_t i = 0; i < track.size(); ++i) {
      const engine::game_object& point = track[i]->object();
      const auto stop = point.get_component<StopTrack>();
      ASSERT_TRUE(stop) << point.path();
      EXPECT_FALSE(point.get_component<engine::mesh_renderer>()->enabled()) << "markers hide at run time";
      EXPECT_EQ(stop->IsLastOnce, i + 1 == track.size()) << point.path();
      if (stop->IsWallMove) {
        ASSERT_GT(point.get_transform().child_count(), 0u);
      }
      if (stop->IsZipline) {
        EXPECT_TRUE(stop->StartingPos && stop->Endpos) << point.path();
      }
    }
    EXPECT_EQ(track.back()->object().tag(), "LastWaypoint");
  }
}

TEST_F(WalkingLevelTest, APracticeWalkHaltsAtBothStopPointsAndIsWon) {
  load(0);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_TRUE(engine::approximately(player().get_transform().position(), vec3{0, 1, 0}, 0.1f))
      << "nothing moves before play";
  ASSERT_TRUE(play_to_the_end(90)) << state();
  EXPECT_EQ(halted_at, (std::vector<int>{1, 3}));
  EXPECT_EQ(gm().AllEnemies, 0);
  EXPECT_TRUE(gm().CheckLevelCompletion);
  const vec3 end = player().get_transform().position();
  EXPECT_NEAR(end.x, 2, 1);
  EXPECT_NEAR(end.z, 34, 1);
}

TEST_F(WalkingLevelTest, APracticeRooftopRunCrossesJumpLadderZiplineAndWallRun) {
  load(2);
  ASSERT_TRUE(play_to_the_end(120)) << state();
  EXPECT_EQ(halted_at, (std::vector<int>{1, 9}));
  EXPECT_GT(max_drop, -1) << "the player fell off the roofs";
  const auto& track = trackshot::WayPoints::instance->WayTrack;
  for (const auto& point : track) {
    const auto stop = point->object().get_component<StopTrack>();
    if (stop->IsJumpPoint || stop->IsLadder || stop->IsZipline || stop->IsWallMove) {
      EXPECT_TRUE(stop->IsActivitySpot) << point->object().name();
    }
  }
}

}  // namespace
