/*
 * Drives a GameManager through the level flow: loading, counting enemies, winning, losing, paying
 * and moving the progress strip. A test sets stored keys, fixture fields or the configure function
 * first, since load() builds the scene from them; the first frame then collects the enemies, and
 * run_for carries the game past the win delay. Stored keys outlive a load, so a second load() in a
 * test acts as the next visit to the game. The last test checks list_at on its own.
 */
#include <gtest/gtest.h>

#include "core/list_at.hpp"
#include "level_flow_fixture.hpp"
#include "platform/diag/log.hpp"

namespace core_test {
namespace {

using strings = std::vector<std::string>;
using engine::analytics_event;

class GameManagerTest : public LevelFlowFixture {};

TEST_F(GameManagerTest, FreshInstallPlaysTheFirstLevelWithTheFirstStripBlock) {
  load();
  EXPECT_EQ(GameManager::ins.get(), gm);
  EXPECT_EQ(active_level(), 0);
  EXPECT_EQ(level_label->get_text(), "Level-1");
  EXPECT_EQ(strip(), (strings{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(highlighted(), 0);
  // One letter per cell: g for every cell up to and including the current one, a dot for those
  // still ahead.
  EXPECT_EQ(strip_colours(), "g....");
  // Stored levels count from 0 while labels and events count from 1, so stored level 0 is reported
  // as "1".
  EXPECT_EQ(analytics.events(), (std::vector<analytics_event>{{"game_started", "1", std::nullopt}}));
  EXPECT_EQ(key("Randomisation"), 0);
  EXPECT_EQ(key("Continue"), 1);
  EXPECT_EQ(key("StoreLevelIndex5"), 5);
  // The start screen waits for the start control.
  EXPECT_FALSE(gm->IsGameStarted);
  EXPECT_TRUE(main_menu->active_self());
  EXPECT_FALSE(gameplay_ui->active_self());
}

TEST_F(GameManagerTest, PlayerStartsAtTheLevelsStartPoseOrKeepsItsOwn) {
  load();
  EXPECT_EQ(gm->Player.get(), &player->get_transform());
  EXPECT_EQ(player->get_transform().position(), (engine::vec3{1, 2, 0}));
  EXPECT_NEAR(player->get_transform().euler_angles().y, 90, 1e-3);

  // The stored level is still 0, so the next load plays the same level, now without a start pose,
  // and the player stays where the scene put it.
  level_without_start_pose = 0;
  load();
  EXPECT_EQ(player->get_transform().position(), (engine::vec3{5, 5, 5}));
  EXPECT_NEAR(player->get_transform().euler_angles().y, 0, 1e-3);
}

// Follows one win along its time line: what happens at the last kill, what still holds just before
// the delay ends, and what the end of the delay changes.
TEST_F(GameManagerTest, WinningTheFirstLevelShowsThePanelAfterTheDelayAndPaysTheNextReward) {
  load();
  frames(1);
  gm->play();
  kill_all_enemies();
  // Confetti and the jingle come at once; everything else waits for the delay.
  EXPECT_TRUE(confetti[0]->active_self() && confetti[1]->active_self());
  EXPECT_EQ(audio.play_count("level complete"), 1);
  run_for(gm->LevelCompleteDelay - 0.1f);
  EXPECT_FALSE(win_panel->active_self());
  EXPECT_TRUE(gm->IsGameStarted);
  // The advance is stored together with the panel, not at the last kill, so during the delay the
  // saved level is still the one being played.
  EXPECT_EQ(key("Level"), 0);
  frames(1);
  EXPECT_TRUE(win_panel->active_self());
  EXPECT_FALSE(loss_panel->active_self());
  EXPECT_FALSE(gameplay_ui->active_self());
  EXPECT_FALSE(gm->IsGameStarted);
  EXPECT_EQ(key("Level"), 1);
  EXPECT_EQ(key("ResetLevelProgression"), 1);
  // The event is sent after Level has gone up to 1, so it names level 2 although level 1 was the
  // one finished.
  EXPECT_EQ(analytics.events().back(), (analytics_event{"game_finished", "2", 100.0f}));
  // The reward is looked up with the level number already advanced: winning level 0 pays entry 1,
  // not entry 0.
  EXPECT_EQ(key("Cash"), rewards[1]);
  EXPECT_EQ(cash_label->get_text(), std::to_string(rewards[1]));
  EXPECT_EQ(mission_cash->get_text(), std::to_string(rewards[1]));
}

TEST_F(GameManagerTest, TheDelayIsGameTimeSoSlowMotionStretchesIt) {
  load();
  frames(1);
  scene->clock().set_time_scale(0.5f);
  gm->LevelComplete();
  // run_for counts unscaled seconds. At half speed, twice the delay less 0.2 s is the delay less
  // 0.1 s of game time, just too early for the panel.
  run_for(2 * gm->LevelCompleteDelay - 0.2f);
  EXPECT_FALSE(win_panel->active_self());
  frames(2);
  EXPECT_TRUE(win_panel->active_self());
}

// One stored level and the strip expected for it. max_level is the first level of the current
// block of five, the cells show max_level + 1 to max_level + 5, and highlight is the level's place
// in the block: for level 6 that is block 5, numbers 6 to 10, cell 1.
struct strip_case {
  int level;
  strings numbers;
  int highlight;
  std::string colours;
  int max_level;
};

TEST_F(GameManagerTest, TheStripAdvancesOneCellPerWinAndStartsANewBlockAfterFive) {
  const std::vector<strip_case> cases = {
      {0, {"1", "2", "3", "4", "5"}, 0, "g....", 0},
      {1, {"1", "2", "3", "4", "5"}, 1, "gg...", 0},
      {2, {"1", "2", "3", "4", "5"}, 2, "ggg..", 0},
      {3, {"1", "2", "3", "4", "5"}, 3, "gggg.", 0},
      {4, {"1", "2", "3", "4", "5"}, 4, "ggggg", 0},
      {5, {"6", "7", "8", "9", "10"}, 0, "g....", 5},
      {6, {"6", "7", "8", "9", "10"}, 1, "gg...", 5},
      {9, {"6", "7", "8", "9", "10"}, 4, "ggggg", 5},
      {10, {"11", "12", "13", "14", "15"}, 0, "g....", 10},
  };
  load();
  // Each row is reached by playing wins from the row before it, so the rows must stay in rising
  // order. From 6 to 9 this takes three wins, and the keys behind the strip change as they do in
  // play.
  for (const strip_case& c : cases) {
    while (key("Level") < c.level) win_and_reload();
    SCOPED_TRACE("stored Level " + std::to_string(c.level));
    EXPECT_EQ(level_label->get_text(), "Level-" + std::to_string(c.level + 1));
    EXPECT_EQ(strip(), c.numbers);
    EXPECT_EQ(highlighted(), c.highlight);
    EXPECT_EQ(strip_colours(), c.colours);
    EXPECT_EQ(key("MaxLevel"), c.max_level);
    // From stored level 10 on the level is drawn at random, so its index no longer follows from
    // the row.
    if (c.level < 10) {
      EXPECT_EQ(active_level(), c.level);
    }
  }
}

TEST_F(GameManagerTest, StoredLevelTenTurnsRandomModeOnForGoodAndPaysThePlayedLevel) {
  keys.set_int("Level", 10);
  load();
  EXPECT_EQ(key("Randomisation"), 1);
  const int picked = gm->RandomiseLvl;
  ASSERT_TRUE(picked >= 0 && picked < level_count);
  // The order rule would pay entry 11; this seed must pick another level to tell them apart.
  ASSERT_NE(picked, 11) << "choose another seed";
  EXPECT_EQ(active_level(), picked);
  EXPECT_EQ(level_label->get_text(), "Level-11");

  frames(1);
  gm->LevelComplete();
  run_for(gm->LevelCompleteDelay + 0.1f);
  // Random mode pays for the level that was really played. The label and the stored level still
  // count on in order, from 10 to 11.
  EXPECT_EQ(key("Cash"), rewards[picked]);
  EXPECT_EQ(mission_cash->get_text(), std::to_string(rewards[picked]));
  EXPECT_EQ(key("Level"), 11);

  // Nothing turns random mode off again, not even a lower stored level.
  keys.set_int("Level", 3);
  // Several seeds, because a single draw could happen to be level 3 and look like the stored
  // order.
  for (std::uint64_t s : {1u, 2u, 3u, 4u}) {
    seed = s;
    load();
    EXPECT_EQ(key("Randomisation"), 1);
    EXPECT_EQ(active_level(), gm->RandomiseLvl);
    EXPECT_EQ(level_label->get_text(), "Level-4");
  }
}

// The pick is a stored key that the next load reads in place of the random draw and then sets to
// -1, so it cannot apply twice.
TEST_F(GameManagerTest, APickedLevelStandsInForRandomModesDrawForOneLoad) {
  keys.set_int("Level", 10);
  keys.set_int(GameManager::picked_level_key, 11);
  load();
  EXPECT_EQ(key("Randomisation"), 1);
  EXPECT_EQ(active_level(), 11);
  EXPECT_EQ(gm->RandomiseLvl, 11) << "the reward follows the level played";
  EXPECT_EQ(gm->PlayedLevel, 11);
  // The label follows the stored level, 10 + 1, and not the pick, which would read Level-12.
  EXPECT_EQ(level_label->get_text(), "Level-11");
  EXPECT_EQ(key(GameManager::picked_level_key), -1) << "the pick is used once";

  // The key now holds -1, so this load goes back to a random draw.
  load();
  EXPECT_EQ(active_level(), gm->RandomiseLvl);
  EXPECT_EQ(gm->PlayedLevel, gm->RandomiseLvl);
}

TEST_F(GameManagerTest, APickNamingNoLevelIsDroppedWithAnError) {
  keys.set_int("Level", 10);
  keys.set_int(GameManager::picked_level_key, 40);
  // The error is expected here; log::contains still finds it while the log is quiet. The scope has
  // to be open before load(), which is where the error is raised.
  engine::log::quiet_scope quiet;
  load();
  EXPECT_TRUE(engine::log::contains("PickedLevel 40 names no level"));
  EXPECT_EQ(key(GameManager::picked_level_key), -1);
  EXPECT_EQ(active_level(), gm->RandomiseLvl);
}

TEST_F(GameManagerTest, RandomPicksCoverTheLevelsAndMayRepeat) {
  keys.set_int("Level", 12);
  std::vector<int> seen(level_count, 0);
  // The level is drawn once per load, so the test needs a load for each seed. Fixed seeds make the
  // result the same on every run.
  for (std::uint64_t s = 1; s <= 60; ++s) {
    seed = s;
    load();
    ++seen[gm->RandomiseLvl];
  }
  for (int i = 0; i < level_count; ++i) EXPECT_GT(seen[i], 0) << "level " << i << " never picked";
}

TEST_F(GameManagerTest, ALevelWithoutEnemiesIsWonOnTheFirstFrame) {
  enemies_per_level = {0};
  load();
  // Loading alone does not win the level: the enemies are counted on the first frame, and until
  // then a count of zero means nothing.
  EXPECT_FALSE(gm->CheckLevelCompletion);
  frames(1);
  EXPECT_TRUE(gm->CheckLevelCompletion);
  EXPECT_EQ(gm->AllEnemies, 0);
  EXPECT_TRUE(confetti[0]->active_self());
  run_for(gm->LevelCompleteDelay);
  EXPECT_TRUE(win_panel->active_self());
  EXPECT_EQ(key("Level"), 1);
}

TEST_F(GameManagerTest, CompletingTwiceCelebratesAdvancesAndPaysOnce) {
  load();
  frames(1);
  kill_all_enemies();
  // The last kill has already started the win. This call and the later UpdateEnemy, which again
  // finds no enemies, are two ways to start it once more, and both must do nothing.
  gm->LevelComplete();
  frames(5);
  gm->UpdateEnemy();
  // Twice the delay, so that a second payout, had one been started, would have time to show up in
  // the keys.
  run_for(2 * gm->LevelCompleteDelay);
  EXPECT_EQ(audio.play_count("level complete"), 1);
  EXPECT_EQ(key("Level"), 1);
  EXPECT_EQ(key("ResetLevelProgression"), 1);
  EXPECT_EQ(key("Cash"), rewards[1]);
  int finished = 0;
  for (const auto& e : analytics.events()) finished += e.name == "game_finished";
  EXPECT_EQ(finished, 1);
}

TEST_F(GameManagerTest, EnemiesLeaveTheCountByRetagDeactivationOrDestruction) {
  enemies_per_level = {4};
  load();
  frames(1);
  EXPECT_EQ(gm->AllEnemies, 4);
  EXPECT_EQ(gm->DefaultEnemies, 4);
  // A copy, so that each index keeps naming the same object whatever UpdateEnemy does to the
  // manager's own list.
  auto enemies = gm->AllEnemiesTransform;
  ASSERT_EQ(enemies.size(), 4u);
  enemies[0]->set_tag("Untagged");
  gm->UpdateEnemy();
  EXPECT_EQ(gm->AllEnemies, 3);
  enemies[1]->set_active(false);
  gm->UpdateEnemy();
  EXPECT_EQ(gm->AllEnemies, 2);
  // No frame passes between the destruction and the recount, so an object that has just been
  // destroyed must already be out of the count.
  scene->destroy(*enemies[2]);
  gm->UpdateEnemy();
  EXPECT_EQ(gm->AllEnemies, 1);
  EXPECT_FALSE(gm->CheckLevelCompletion);
  enemies[3]->set_tag("Untagged");
  gm->UpdateEnemy();
  EXPECT_TRUE(gm->CheckLevelCompletion);
}

TEST_F(GameManagerTest, FirstFrameTakesEnemiesAndFriendsOutOfTheirLevelKeepingTheirPose) {
  enemies_per_level = {2};
  load();
  // Read while the enemy is still a child of its level. After the first frame it has no parent,
  // and its world position must not have moved.
  const engine::vec3 enemy_pos = levels[0]->get_transform().find("Enemy1")->position();
  (void)engine::log::take_since_last_read();
  frames(1);
  ASSERT_EQ(gm->AllEnemiesTransform.size(), 2u);
  for (const auto& e : gm->AllEnemiesTransform) EXPECT_EQ(e->get_transform().parent(), nullptr);
  EXPECT_EQ(gm->AllEnemiesTransform[1]->get_transform().position(), enemy_pos);
  ASSERT_EQ(gm->AllFriendTransform.size(), 1u);
  EXPECT_EQ(gm->AllFriendTransform[0]->get_transform().parent(), nullptr);
  // The log was emptied just before the frame, so these lines come from that frame alone. The
  // filter keeps debug lines that begin with an enemy's name, and their order is checked too.
  strings debug_lines;
  for (const auto& l : engine::log::take_since_last_read())
    if (l.level == engine::log_level::debug && l.text.rfind("Enemy", 0) == 0) debug_lines.push_back(l.text);
  EXPECT_EQ(debug_lines, (strings{"Enemy0", "Enemy1"}));
}

TEST_F(GameManagerTest, CashLabelShowsTheStoredCashAndTheDeveloperAmount) {
  keys.set_int("Cash", 250);
  load();
  frames(1);
  EXPECT_EQ(cash_label->get_text(), "250");

  // The amount is added to what is stored and does not replace it: 250 + 1000 = 1250, in the key
  // as well as on the label.
  configure = [](GameManager& g) {
    g.AddCash = true;
    g.Amount = 1000;
  };
  load();
  frames(1);
  EXPECT_EQ(key("Cash"), 1250);
  EXPECT_EQ(cash_label->get_text(), "1250");
}

// With both switches on, the wipe must come first. The other way round it would erase the level
// just set, and the game would start at stored level 0 instead of 3.
TEST_F(GameManagerTest, DeleteAllRunsBeforeSetALevel) {
  keys.set_int("Cash", 900);
  keys.set_int("Level", 12);
  keys.set_int("Randomisation", 1);
  keys.set_int("MaxLevel", 10);
  keys.set_int("Continue", 1);
  keys.set_int("TutShown", 1);
  configure = [](GameManager& g) {
    g.DeleteAll = true;
    g.SetALevel = true;
    g.Number = 3;
  };
  load();
  EXPECT_EQ(key("Cash"), 0);
  EXPECT_EQ(key("TutShown"), 0);
  EXPECT_EQ(key("Randomisation"), 0);
  EXPECT_EQ(key("Level"), 3);
  // SetALevel writes the strip position as well as the level.
  EXPECT_EQ(key("ResetLevelProgression"), 3);
  EXPECT_EQ(active_level(), 3);
  EXPECT_EQ(level_label->get_text(), "Level-4");
  EXPECT_EQ(strip(), (strings{"4", "5", "6", "7", "8"}));
  EXPECT_EQ(highlighted(), 3);
}

TEST_F(GameManagerTest, SetALevelNamingNoLevelIsRefusedWithAnErrorAndTheSavedLevelIsKept) {
  keys.set_int("Level", 2);
  configure = [](GameManager& g) {
    g.SetALevel = true;
    g.Number = 40;
  };
  engine::log::quiet_scope quiet;
  load();
  EXPECT_TRUE(engine::log::contains("GameManager.SetALevel: Number 40 names no level"));
  EXPECT_EQ(key("Level"), 2);
  EXPECT_EQ(active_level(), 2);
  EXPECT_EQ(level_label->get_text(), "Level-3");
}

TEST_F(GameManagerTest, ARewardListTooShortPaysNothingWithAnErrorAndTheWinStands) {
  // A single entry, while the first win pays entry 1. The failed lookup must not stop the rest of
  // the win: the panel still shows and the level still advances, only the cash stays at 0.
  rewards = {100};
  load();
  frames(1);
  engine::log::quiet_scope quiet;
  gm->LevelComplete();
  run_for(gm->LevelCompleteDelay + 0.1f);
  EXPECT_TRUE(engine::log::contains("GameManager.Rewards has no entry at index 1"));
  EXPECT_TRUE(win_panel->active_self());
  EXPECT_EQ(key("Level"), 1);
  EXPECT_EQ(key("Cash"), 0);
  EXPECT_EQ(cash_label->get_text(), "0");
  EXPECT_EQ(mission_cash->get_text(), "0");
}

TEST_F(GameManagerTest, AStartPositionOutsideTheHighlightsHighlightsNoCell) {
  keys.set_int("MaxLevel", 5);
  keys.set_int("Continue", 1);
  configure = [](GameManager& g) {
    g.SetALevel = true;
    // The number also becomes the strip position. The five cells have positions 0 to 4, so 7
    // matches none of them for the highlight, while all five count as reached and take the colour.
    g.Number = 7;
  };
  engine::log::quiet_scope quiet;
  load();
  EXPECT_EQ(highlighted(), -1);
  EXPECT_EQ(strip_colours(), "ggggg");
  EXPECT_EQ(analytics.events().back(), (analytics_event{"game_started", "8", std::nullopt}));
}

TEST_F(GameManagerTest, LossAndWinPanelsFollowTheLastCall) {
  load();
  frames(1);
  gm->play();
  // Holds a copy of all stored keys, so the comparison after the loss proves that losing writes
  // nothing.
  const auto saved = keys.entries();
  gm->LevelFailedFunction();
  EXPECT_TRUE(loss_panel->active_self());
  EXPECT_FALSE(gameplay_ui->active_self());
  EXPECT_TRUE(gm->IsGameStarted);  // the loss leaves play running
  EXPECT_EQ(keys.entries(), saved);
  gm->LevelFailedFunction();
  EXPECT_TRUE(loss_panel->active_self());

  // A win after a loss still shows the win panel.
  gm->LevelComplete();
  run_for(gm->LevelCompleteDelay + 0.1f);
  EXPECT_TRUE(win_panel->active_self());
  EXPECT_FALSE(loss_panel->active_self());

  // A loss after the win hides the panel; the advance and the payment stand.
  gm->LevelFailedFunction();
  EXPECT_FALSE(win_panel->active_self());
  EXPECT_TRUE(loss_panel->active_self());
  EXPECT_EQ(key("Level"), 1);
  EXPECT_EQ(key("Cash"), rewards[1]);
}

TEST_F(GameManagerTest, ControlsStartPlayHideObjectsAndAskForTheReload) {
  load();
  frames(1);
  gm->play();
  EXPECT_TRUE(gm->IsGameStarted);
  EXPECT_FALSE(main_menu->active_self());
  EXPECT_TRUE(gameplay_ui->active_self());
  gm->DeactiveButton(arrest_button);
  EXPECT_FALSE(arrest_button->active_self());
  // Checked before the continue control, so the request seen afterwards can come only from
  // TapToContinue.
  EXPECT_FALSE(scene->reload_requested());
  gm->TapToContinue();
  EXPECT_TRUE(scene->reload_requested());
}

TEST_F(GameManagerTest, CountDownShowsFiveToOneASecondApartThenHides) {
  load();
  frames(1);
  gm->CountDown();
  // The first number is read before any frame has run: CountDown itself has to show the 5. The
  // four seconds in the loop bring 4 to 1, and one more second hides the label, five seconds in
  // all.
  strings shown{timer_label->get_text()};
  EXPECT_TRUE(timer_label->object().active_self());
  for (int s = 0; s < 4; ++s) {
    run_for(1);
    shown.push_back(timer_label->get_text());
  }
  EXPECT_EQ(shown, (strings{"5", "4", "3", "2", "1"}));
  EXPECT_TRUE(timer_label->object().active_self());
  run_for(1);
  EXPECT_FALSE(timer_label->object().active_self());
}

TEST_F(GameManagerTest, AutoCompleteWinsAsSoonAsTheManagerIsCreated) {
  configure = [](GameManager& g) { g.AutoCompleteThisLevel = true; };
  load();
  // No frame has run yet, so the win comes from the manager's creation and not from counting
  // enemies. The panel and the advance still wait for the usual delay.
  EXPECT_TRUE(gm->CheckLevelCompletion);
  EXPECT_EQ(audio.play_count("level complete"), 1);
  run_for(gm->LevelCompleteDelay + 0.1f);
  EXPECT_TRUE(win_panel->active_self());
  EXPECT_EQ(key("Level"), 1);
}

TEST_F(GameManagerTest, TheFirstManagerCreatedStaysTheOne) {
  load();
  engine::log::quiet_scope quiet;  // the second one has no levels to spawn
  game_object& second = scene->create_object("SecondManager");
  second.add_component<GameManager>();
  // The instance must still be the first manager, or code that looks it up would reach one without
  // levels.
  EXPECT_EQ(GameManager::ins.get(), gm);
}

TEST_F(GameManagerTest, MyPlayerPosCountsTheEnemiesOnItsFirstFrame) {
  enemies_per_level = {3};
  // The field is both a setting and a result: it goes in as 1 and reads 2 after the first frame
  // with three enemies, so it has to be set before the level is loaded.
  configure = [](GameManager& g) { g.Levels[0]->get_component<trackshot::MyPlayerPos>()->EnemiesCount = 1; };
  load();
  frames(1);
  auto start = levels[0]->get_component<trackshot::MyPlayerPos>();
  EXPECT_EQ(start->Enemies, 3);
  EXPECT_EQ(start->EnemiesCount, 2);
}

TEST(ListAt, NamesTheFieldTheIndexAndTheSize) {
  std::vector<int> list{1, 2};
  EXPECT_EQ(trackshot::list_at(list, 1, "X.List"), 2);
  try {
    (void)trackshot::list_at(list, 5, "X.List");
    // Reached only if nothing was thrown. An exception of a type other than out_of_range is not
    // caught below and fails the test as well.
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "X.List has no entry at index 5 (it holds 2)");
  }
  // A negative index must be refused like one past the end, not wrapped round to an entry of the
  // list.
  EXPECT_THROW((void)trackshot::list_at(list, -1, "X.List"), std::out_of_range);
}

}  // namespace
}  // namespace core_test
