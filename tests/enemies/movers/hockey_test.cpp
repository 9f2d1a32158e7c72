// Chargers: one move to where the player's move point was, at once or after the player itself
// crossed their zone; only a zone-released charger drains the player, and that loses the level.

#include <gtest/gtest.h>

#include "core/rules/enemy_health.hpp"
#include "enemies/movers/BatZone.hpp"
#include "enemies/movers/HockeyEnemy.hpp"
#include "movers_fixture.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/ui/text_label.hpp"

namespace {

using movers_test::character;
using movers_test::stage;

// A stage with one charger at z 25 and its zone at z 10, between it and the player. The
// constructor's flag decides whether the charger waits for the zone; tests change other fields
// before starting the stage.
struct rink {
  stage st;
  engine::game_object* root = nullptr;
  trackshot::HockeyEnemy* charger = nullptr;
  trackshot::BatZone* zone = nullptr;
  engine::game_object* label_template = nullptr;

  explicit rink(bool start_on_trigger) {
    // The zone lies 10 units ahead of the player, on the ray-ignoring layer.
    auto& z = st.object("Zone", {0, 1, 10});
    z.set_layer(2);
    z.add_component<engine::box_collider>().set_size({6, 3, 1});
    z.get_component<engine::box_collider>()->set_is_trigger(true);
    zone = &z.add_component<trackshot::BatZone>();
    root = &character(st, "Charger", {0, 0, 25});
    charger = &root->add_component<trackshot::HockeyEnemy>();
    charger->Anim = root->get_component<engine::animator>();
    charger->MovingAnimationName = "Skate";
    charger->StartOnTrigger = start_on_trigger;
    charger->TriggerPoint = zone;
    // The whole move takes 2 s whatever its length, so the tests look just past that for the
    // arrival.
    charger->MovingDur = 2;
    label_template = &st.object("HeadShot");
    label_template->add_component<engine::text_label>();
    st.s.make_template(*label_template);
    charger->PrefabInfo = label_template;
  }
  // Moves the player in one jump at its standing height. The stage must then run some frames
  // before the zone can notice it.
  void walk_player_to(float z) { st.player_obj->get_transform().set_position({0, 1, z}); }
  [[nodiscard]] float fill() const { return st.gm->FillImage->fill_amount(); }
};

TEST(HockeyEnemy, WaitsForPlayBeforeItsMove) {
  rink r(false);
  r.st.start();
  r.st.run_for(2);
  EXPECT_EQ(r.root->get_transform().position(), (engine::vec3{0, 0, 25}));
  EXPECT_FALSE(r.charger->OneTime);
  r.st.play();
  // A tenth of a second more than the move's 2 s, so the charger has arrived and stopped.
  r.st.run_for(2.1);
  // The move point sits 3 ahead of the player, on the ground.
  EXPECT_LT(engine::distance(r.root->get_transform().position(), engine::vec3{0, 0, 3}), 0.01f);
  EXPECT_TRUE(r.charger->Anim->get_bool("Skate"));
}

TEST(HockeyEnemy, AChargerThatDoesNotWaitForItsZoneNeverHarms) {
  rink r(false);
  r.st.start();
  r.st.play();
  // The move is over after 2 s, which leaves 3 s beside the player. A released charger empties the
  // health in about that time, so a full bar here means that no drain began.
  r.st.run_for(5);
  EXPECT_LT(engine::distance(r.root->get_transform().position(), r.st.move_point->position()), 2.0f);
  EXPECT_EQ(r.fill(), 1);
  EXPECT_FALSE(r.st.failed());
}

// Names the colliders that enter its trigger, to show that a contact did happen.
class entry_log : public engine::behaviour<entry_log> {
 public:
  static constexpr std::string_view component_name = "EntryLog";
  std::vector<std::string> names;
  void on_trigger_enter(engine::collider& other) override { names.push_back(other.object().name()); }
};

TEST(HockeyEnemy, OnlyThePlayersOwnObjectInItsZoneReleasesItAndThenItDrainsThePlayerToALoss) {
  rink r(true);
  auto& entries = r.zone->object().add_component<entry_log>();
  auto& stick = r.st.object("Stick", {0, 1, 5}, r.st.player_obj);
  // The stick reaches ahead of the player as its child. With the player at 4.8 it is centred at
  // 9.8 and ends at 10.3, inside the zone that begins at 9.5, while the player itself is still
  // well short.
  stick.add_component<engine::box_collider>().set_size({0.3f, 0.3f, 1});
  r.st.start();
  r.st.play();
  r.walk_player_to(4.8f);
  r.st.run_for(1);
  // Without this the checks below would also pass if nothing had touched the zone.
  ASSERT_EQ(entries.names, std::vector<std::string>{"Stick"});
  EXPECT_FALSE(r.zone->PlayerCrossed);
  EXPECT_EQ(r.root->get_transform().position(), (engine::vec3{0, 0, 25}));

  r.walk_player_to(10);
  r.st.frames(2);
  EXPECT_TRUE(r.zone->PlayerCrossed);
  r.st.run_for(1);
  EXPECT_TRUE(r.charger->Ok);
  // The charger is halfway through its move, so it has been released but must not drain yet.
  EXPECT_EQ(r.fill(), 1);
  // The move ends where the move point was at the release, and the drain starts there.
  r.st.run_for(1.2);
  // The player was at z 10 when it set the charger off and the move point is 3 ahead of it, hence
  // 13.
  EXPECT_LT(engine::distance(r.root->get_transform().position(), engine::vec3{0, 0, 13}), 0.01f);
  EXPECT_LT(r.fill(), 1);
  EXPECT_FALSE(r.st.failed());
  r.st.run_for(3);
  EXPECT_EQ(r.fill(), 0);
  EXPECT_TRUE(r.st.failed());
}

TEST(HockeyEnemy, ADeathBeforePlayIsHandledOnceWhenPlayStarts) {
  rink r(false);
  // A second enemy keeps the level from being won by the charger's death and lets the count fall
  // from 2 to 1.
  character(r.st, "Other", {8, 0, 30});
  // Setting the health before the start makes the charger dead from the outset, so the test shows
  // that the death waits for play.
  r.charger->MyHealth = 0;
  r.st.start();
  r.st.run_for(1);
  EXPECT_FALSE(r.charger->IsDie);
  EXPECT_TRUE(r.root->compare_tag("Enemy"));
  r.st.play();
  r.st.frames(1);
  EXPECT_TRUE(r.charger->IsDie);
  EXPECT_TRUE(r.root->compare_tag("Untagged"));
  EXPECT_FALSE(r.charger->Anim->enabled());
  EXPECT_EQ(r.st.gm->AllEnemies, 1);
  // The body is still there at 3.9 s and gone at 4.1 s, so it is removed about 4 s after the
  // death. The count is read again afterwards because removal must not subtract the same enemy
  // twice.
  r.st.run_for(3.9);
  EXPECT_TRUE(r.root->active_self());
  r.st.run_for(0.2);
  EXPECT_FALSE(r.root->active_self());
  EXPECT_EQ(r.st.gm->AllEnemies, 1);
}

TEST(HockeyEnemy, ShotsTakeItsHealthAndEachHeadShotShowsItsOwnLabel) {
  rink r(true);
  r.st.start();
  r.st.play();
  r.st.frames(1);
  trackshot::enemy_health* health = trackshot::shot_health(*r.root);
  ASSERT_NE(health, nullptr);
  trackshot::shoot_enemy(*health, false);
  EXPECT_EQ(r.charger->MyHealth, 20);
  // Labels are counted as children of the canvas, so the tests compare with the count taken before
  // the head shots and not with a fixed number.
  const auto labels = [&] { return r.st.canvas_obj->get_transform().child_count(); };
  const std::size_t before = labels();
  trackshot::shoot_enemy(*health, true);
  r.st.run_for(0.5);
  trackshot::shoot_enemy(*health, true);
  EXPECT_EQ(labels(), before + 2);
  // The first label is now 1.15 s old and gone, the second 0.65 s old and still shown. Half a
  // second later the second has reached 1.15 s and goes as well, so each runs on its own time.
  r.st.run_for(0.65);
  EXPECT_EQ(labels(), before + 1);
  r.st.run_for(0.5);
  EXPECT_EQ(labels(), before);
  EXPECT_TRUE(r.charger->IsDie);
}

}  // namespace
