// The goal cues on a small walking level: the counter follows the stop point's quota and the
// level's count, the arrow points from the screen's edge at an enemy out of view, and the glow
// beats only on what clears a stop and lets go once it has burst.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/cues/EdgeArrow.hpp"
#include "core/cues/EnemyCounter.hpp"
#include "core/cues/GoalHighlight.hpp"
#include "core/cues/goal_count.hpp"
#include "core/track/FinishLine.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/ui/text_label.hpp"
#include "player/walking/player_world.hpp"
#include "props/explosives/DestroyWall.hpp"

namespace {

using engine::vec3;
using player_test::last;
using player_test::plain;
using player_test::PlayerWorld;
using player_test::stop;
using player_test::world_options;

// What is left is the quota less the enemies fallen so far, never below zero. With 3 of 4 live and
// a quota of 2, one has fallen and 2 - 1 = 1 is left; with 1 of 4 live, three have fallen and 2 -
// 3 is held at 0.
TEST(GoalCount, AStopWaitsForItsQuotaCountedFromTheLevelStart) {
  struct row {
    int live, at_start, quota, left;
  };
  for (const row r : {row{4, 4, 2, 2}, row{3, 4, 2, 1}, row{2, 4, 2, 0}, row{1, 4, 2, 0}, row{5, 5, 4, 4},
                      row{1, 5, 4, 0}}) {
    SCOPED_TRACE(testing::Message() << r.live << " of " << r.at_start << ", quota " << r.quota);
    EXPECT_EQ(trackshot::stop_enemies_left(r.live, r.at_start, r.quota), r.left);
  }
}

// A finish line counted among the enemies, as a level holds one open.
void add_finish_line(engine::scene& s, engine::game_object& level) {
  auto& line = s.create_object("FinishLine", &level);
  // The tag makes the line one of the level's enemies, so the counter has to leave it out: the
  // tests below expect 3 at the start, not 4.
  line.set_tag("Enemy");
  line.get_transform().set_position({0, 0, 80});
  line.add_component<trackshot::FinishLine>();
}

// A player world with a counter wired to a panel and a label by hand. The track has a stop with a
// quota of 2 between plain points, so a walk along it passes from the level's count to the quota
// and back.
struct counter_world {
  std::unique_ptr<PlayerWorld> w;
  trackshot::EnemyCounter* counter = nullptr;
  engine::game_object* panel = nullptr;
  engine::text_label* count = nullptr;

  counter_world() {
    world_options o;
    o.track = {plain({0, 1, 3}), stop({0, 1, 6}, 2), plain({0, 1, 20}), last({0, 1, 30})};
    o.furnish = add_finish_line;
    w = std::make_unique<PlayerWorld>(o);
    engine::scene& s = *w->scene;
    auto& root = s.create_object("GoalCues");
    panel = &s.create_object("Panel", &root);
    count = &s.create_object("Count", panel).add_component<engine::text_label>();
    counter = &root.add_component<trackshot::EnemyCounter>();
    counter->Panel = panel;
    counter->Count = count;
    // One step before play lets the counter run once, so that a test can read its state on the
    // start screen.
    w->step();
  }
  // The panel decides first: a hidden panel may still hold an old number in its label, and that
  // must not pass for a shown count.
  [[nodiscard]] std::string shown() const { return panel->active_self() ? count->get_text() : "hidden"; }
};

TEST(EnemyCounter, ShowsTheStopsQuotaThenTheLevelsCountLessTheFinishLine) {
  counter_world c;
  PlayerWorld& w = *c.w;
  EXPECT_EQ(c.shown(), "hidden") << "before play";
  w.start_play();
  w.step();
  // Walking to a plain point: three targets (the finish line is no enemy).
  EXPECT_EQ(c.shown(), "3");
  // Counts moves on when the player leaves a point behind; at 1 the player is heading for the
  // stop, and the counter changes from the level's 3 to the quota of 2.
  ASSERT_TRUE(w.run_until([&] { return w.player->Counts == 1; }));
  w.step();
  EXPECT_EQ(c.shown(), "2") << "on the way to the stop, its quota";
  w.kill(0);
  w.step();
  EXPECT_EQ(c.shown(), "1");
  w.kill(1);
  // The second kill fills the quota, which lets the player go on. From here the level's count
  // applies again: 3 targets less 2 fallen.
  ASSERT_TRUE(w.run_until([&] { return w.player->Counts == 2; }));
  w.step();
  EXPECT_EQ(c.shown(), "1") << "past the stop, the level's last target";
  w.kill(2);
  w.step();
  EXPECT_EQ(c.shown(), "hidden") << "only the finish line is left";
}

TEST(EnemyCounter, HidesOnceThePlayerHasDied) {
  counter_world c;
  c.w->start_play();
  c.w->step();
  ASSERT_EQ(c.shown(), "3");
  // All three targets still stand, so the panel can hide only because of the death, not because
  // the count ran out.
  c.w->player->UpdateHealthBar();
  c.w->step();
  EXPECT_EQ(c.shown(), "hidden");
}

// A world with a single enemy and an arrow, already in play when the constructor returns, so a
// test can read the arrow at once. Without a track of its own the player stands still; with_track
// makes it walk.
struct arrow_world {
  std::unique_ptr<PlayerWorld> w;
  trackshot::EdgeArrow* arrow = nullptr;
  engine::image* picture = nullptr;

  // One enemy where asked; the player stands at the origin looking along +z.
  explicit arrow_world(vec3 enemy, bool with_track = false) {
    world_options o;
    // No enemies from the world itself: the one placed below is then the only target, and entry 0
    // of the manager's list.
    o.enemies = 0;
    if (with_track) o.track = {plain({0, 1, 3}), plain({0, 1, 20}), last({0, 1, 30})};
    // The position is captured by value, so the function stays valid however late the world calls
    // it.
    o.furnish = [enemy](engine::scene& s, engine::game_object& level) {
      auto& e = s.create_object("Enemy", &level);
      e.set_tag("Enemy");
      e.get_transform().set_position(enemy);
    };
    w = std::make_unique<PlayerWorld>(o);
    engine::scene& s = *w->scene;
    w->camera->object().set_tag("MainCamera");
    w->camera->object().add_component<engine::camera>();
    auto& root = s.create_object("GoalCues");
    // The image sits on a child and the component on the root, so hiding the image leaves the
    // component's own object active and able to show it again.
    auto& arrow_object = s.create_object("EdgeArrow", &root);
    picture = &arrow_object.add_component<engine::image>();
    arrow = &root.add_component<trackshot::EdgeArrow>();
    arrow->Arrow = picture;
    // One small texture in memory for each 45 degree heading of a full turn, 0 to 7, so the test
    // needs no image files.
    for (int i = 0; i < 8; ++i) {
      const std::string name = "test_edge_arrow_" + std::to_string(i) + ".png";
      engine::texture_library::shared().put(name, std::make_shared<engine::texture>(4, 4));
      arrow->Sprites.push_back(name);
    }
    w->step();
    w->start_play();
    w->step(2);
  }
  [[nodiscard]] bool shown() const { return picture->object().active_self(); }
  [[nodiscard]] vec3 at() const { return picture->get_transform().position(); }
};

TEST(EdgeArrow, PointsFromTheEdgeTheEnemyLiesBeyondOnlyWhileItIsOutOfView) {
  struct row {
    const char* what;
    vec3 enemy;
    int heading;  // -1: no arrow
  };
  // {12, 0, 4} is ahead of the player but about 72 degrees to the side (12 / 4 = 3), well out of
  // view. The last row is behind too, yet gets no arrow because of its distance of 60.
  const row rows[] = {
      {"ahead, in view", {1, 0, 12}, -1},
      {"behind, to the left", {-3, 0, -8}, 4},
      {"behind, to the right", {3, 0, -8}, 0},
      {"off to the right", {12, 0, 4}, 0},
      {"behind but beyond range", {0, 0, -60}, -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The enemy's place is fixed at construction, so each row builds its own world, gone again
    // before the next row starts.
    arrow_world a(r.enemy);
    EXPECT_EQ(a.arrow->Heading(), r.heading);
    // Heading and picture must agree: a heading of -1 goes with a hidden image, and 0 or more with
    // a shown one.
    EXPECT_EQ(a.shown(), r.heading >= 0);
    if (r.heading == 4) {
      EXPECT_NEAR(a.at().x, a.arrow->Margin, 1);
    }
    if (r.heading == 0) {
      EXPECT_NEAR(a.at().x, 720 - a.arrow->Margin, 1);
    }
  }
}

TEST(EdgeArrow, HidesWhileThePlayerWalksAndWhenTheEnemyIsDown) {
  {
    // One world at a time: the game manager and the player are found through their instances.
    arrow_world walking({-3, 0, -8}, true);
    EXPECT_TRUE(walking.w->player->IsWalking);
    EXPECT_FALSE(walking.shown());
  }
  // The same enemy position as in the walking world, so the difference in the arrow comes from
  // walking and not from where the enemy stands.
  arrow_world standing({-3, 0, -8});
  ASSERT_TRUE(standing.shown());
  trackshot::take_out(*standing.w->gm->AllEnemiesTransform.at(0));
  standing.w->step();
  EXPECT_FALSE(standing.shown());
}

// A level with two breakable things: a barrel, whose DestroyWall sits on a child of the object
// tagged Explosive, and a cover wall with the same component but no tag. The pointers are filled
// in while the player world is being built.
struct glow_world {
  std::unique_ptr<PlayerWorld> w;
  trackshot::GoalHighlight* glow = nullptr;
  trackshot::DestroyWall* barrel = nullptr;
  trackshot::DestroyWall* cover = nullptr;
  engine::mesh_renderer* stave = nullptr;
  engine::mesh_renderer* brick = nullptr;
  // Both colours have initialisers here, so they are set before the constructor body runs and the
  // furnish function can use them.
  const engine::color red{0.75f, 0.14f, 0.11f, 1};
  const engine::color grey{0.6f, 0.56f, 0.48f, 1};

  glow_world() {
    world_options o;
    o.enemies = 0;
    // Captures this to fill in the pointers above, so a glow_world has to stay where it was built
    // for as long as this function may be called.
    o.furnish = [this](engine::scene& s, engine::game_object& level) {
      auto& b = s.create_object("Barrel", &level);
      b.set_tag("Explosive");
      auto& staves = s.create_object("Staves", &b);
      barrel = &staves.add_component<trackshot::DestroyWall>();
      stave = &s.create_object("Stave", &staves).add_component<engine::mesh_renderer>();
      stave->material().color = red;
      auto& c = s.create_object("CoverWall", &level);
      cover = &c.add_component<trackshot::DestroyWall>();
      brick = &s.create_object("Brick", &c).add_component<engine::mesh_renderer>();
      brick->material().color = grey;
    };
    w = std::make_unique<PlayerWorld>(o);
    glow = &w->scene->create_object("GoalCues").add_component<trackshot::GoalHighlight>();
    // With a period of one second the beat is at its strongest after half a second, the time the
    // tests run before they read a colour.
    glow->Period = 1;
    w->step();
  }
};

TEST(GoalHighlight, BeatsOnlyWhatClearsAStopAndLetsGoOnceItBursts) {
  glow_world g;
  PlayerWorld& w = *g.w;
  // As long as the run to the peak below, so a glow that ignored the start of play would show
  // here.
  w.seconds(0.5f);
  EXPECT_EQ(g.stave->material().color, g.red) << "no glow before play";
  w.start_play();
  w.seconds(0.5f);
  EXPECT_EQ(g.glow->Lit(), 1);
  const engine::color top = g.stave->material().color;
  EXPECT_GT(top.g, g.red.g + 0.2f) << "half a period in, the barrel glows toward the tint";
  // The beat moves the colour toward the tint but leaves the alpha alone.
  EXPECT_EQ(top.a, g.red.a);
  EXPECT_EQ(g.brick->material().color, g.grey) << "a cover wall clears no stop";

  g.barrel->IsBoom = true;
  w.step();
  EXPECT_EQ(g.stave->material().color, g.red) << "back to its own colour once burst";
  EXPECT_EQ(g.glow->Lit(), 0);
}

TEST(GoalHighlight, AColourSetByTheBurstItselfIsKept) {
  glow_world g;
  g.w->start_play();
  g.w->seconds(0.5f);
  const engine::color charred{0.16f, 0.16f, 0.16f, 1};
  // The new colour and the burst are set with no step between them, so the glow meets both at
  // once. It must notice that the colour is no longer the one it wrote, and not put the red back
  // over it.
  g.stave->material().color = charred;
  g.barrel->IsBoom = true;
  g.w->step();
  EXPECT_EQ(g.stave->material().color, charred);
}

}  // namespace
