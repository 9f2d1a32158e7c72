// Arrest mode: the arrestable characters stand up when the arrest is made and fail the level when
// killed; the level's arrest names the suspect the arrest takes out, switches arrest mode on once
// it is made, and a spent shot or a hesitation provokes the aimers.

#include <gtest/gtest.h>

#include "core/rules/enemy_health.hpp"
#include "enemies/movers/ArrestMode.hpp"
#include "enemies/movers/Enemy.hpp"
#include "movers_fixture.hpp"
#include "platform/ui/text_label.hpp"

namespace {

using movers_test::character;
using movers_test::stage;

// The character must already carry an animator, because it is looked up here and handed to the
// component.
trackshot::Enemy& arrestable(stage& st, engine::game_object& root) {
  auto& e = root.add_component<trackshot::Enemy>();
  e.Anim = root.get_component<engine::animator>();
  return e;
}

TEST(Enemy, StandsUpForSixSecondsOnceTheArrestIsMade) {
  stage st;
  auto& root = character(st, "Suspect", {0, 0, 10});
  auto& e = arrestable(st, root);
  st.start();
  st.play();
  st.run_for(1);
  EXPECT_FALSE(e.Anim->get_bool("Stand"));
  // The flag is set directly, so the reaction is tested without a button, a suspect or the
  // player's arms.
  st.gm->EnemyStandUp = true;
  st.frames(1);
  const double stood_at = st.now();
  EXPECT_TRUE(e.StandNow);
  EXPECT_TRUE(e.Anim->get_bool("Stand"));
  st.run_for(5.9);
  EXPECT_TRUE(e.Anim->get_bool("Stand"));
  // Runs what is left up to 6.05 s after standing up, about 0.15 s here. Together with the check
  // at 5.9 s this pins the end of the stand close to 6 s.
  st.run_for(6.05 - (st.now() - stood_at));
  EXPECT_FALSE(e.Anim->get_bool("Stand"));
  EXPECT_FALSE(st.failed());
}

// Two ways for a character to die. Both must lose the level, so the loss cannot hang on the shot
// alone.
struct KillCase {
  const char* name;
  bool by_shot;  // else whatever else kills: its animator is disabled
};

class EnemyKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(EnemyKillTest, KillingAnArrestableCharacterFailsTheLevelOnce) {
  stage st;
  auto& root = character(st, "Suspect", {0, 0, 10});
  auto& e = arrestable(st, root);
  st.start();
  st.play();
  st.frames(2);
  if (GetParam().by_shot)
    trackshot::shoot_enemy(*trackshot::shot_health(root), false);
  else
    e.Anim->set_enabled(false);
  st.frames(1);
  EXPECT_TRUE(st.failed());
  EXPECT_TRUE(e.LevelFails);
  // With the panel cleared, a second failure would show. The shot case hits the body again and the
  // other leaves the animator disabled, so in both the cause of death persists while LevelFails
  // must hold back a repeat.
  st.clear_failure();
  if (GetParam().by_shot) trackshot::shoot_enemy(*trackshot::shot_health(root), true);
  st.run_for(1);
  EXPECT_FALSE(st.failed());
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyKillTest,
                         ::testing::Values(KillCase{"Shot", true}, KillCase{"AnimatorDisabled", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArrestMode, ASpentShotProvokesTheAimers) {
  stage st;
  st.level->add_component<trackshot::ArrestMode>();
  // A suspect keeps the level from being won while it runs.
  character(st, "Suspect", {0, 0, 10});
  st.start();
  st.play();
  // Two quiet seconds first, so that the provocation below can be put down to the missing bullet.
  st.run_for(2);
  EXPECT_FALSE(st.player->ShootForJustAim);
  // The shot is noticed through the bullet count, so lowering it by one is enough and no weapon
  // has to fire.
  st.gm->CurrentBullets -= 1;
  st.frames(1);
  EXPECT_TRUE(st.player->ShootForJustAim);
  EXPECT_FALSE(st.player->CanArrest);
}

TEST(ArrestMode, WithoutShotsProvokingTheAimersStayCalm) {
  stage st;
  st.level->add_component<trackshot::ArrestMode>().ShotsProvoke = false;
  st.start();
  st.play();
  st.frames(1);
  // Even a count below zero must not provoke while ShotsProvoke is off.
  st.gm->CurrentBullets = -1;
  st.frames(2);
  EXPECT_FALSE(st.player->ShootForJustAim);
}

TEST(ArrestMode, HandsThePlayerItsSuspectAndTheArrestCompletesTheLevel) {
  stage st;
  auto& suspect = character(st, "Suspect", {0, 0, 10});
  arrestable(st, suspect);
  st.level->add_component<trackshot::ArrestMode>().FinalMan = &suspect;
  auto& arms = st.player_obj->add_component<engine::animator>();
  st.player->Anim = &arms;
  st.gm->ArrestButton = &st.object("ArrestButton", {0, 0, 0}, st.hud.gameplay_ui);
  st.start();
  st.play();
  st.frames(1);
  EXPECT_EQ(st.player->FinalMan.get(), &suspect);
  EXPECT_FALSE(st.player->CanArrest);
  // Calls the arrest directly in place of a press on the control. The suspect loses its tag and
  // the level counts as complete within this call, while CanArrest follows in the next frame.
  st.gm->ArrestNow("");
  EXPECT_TRUE(suspect.compare_tag("Untagged"));
  EXPECT_TRUE(st.gm->CheckLevelCompletion);
  st.frames(1);
  EXPECT_TRUE(st.player->CanArrest) << "the arrest lets the player go on and the others flee";
  // The finished panel comes with a delay, so the test gives it four seconds. The calm aimers and
  // the absent failure are checked after that, when a late reaction would have shown.
  st.run_for(4);
  EXPECT_TRUE(st.hud.level_finished->active_self());
  EXPECT_FALSE(st.player->ShootForJustAim);
  EXPECT_FALSE(st.failed());
}

TEST(ArrestMode, AnArrestControlLeftShownTooLongProvokesTheAimers) {
  stage st;
  character(st, "Suspect", {0, 0, 10});
  auto& mode = st.level->add_component<trackshot::ArrestMode>();
  mode.ArrestTime = 2;
  auto& button = st.object("ArrestButton", {0, 0, 0}, st.hud.gameplay_ui);
  button.set_active(false);
  st.gm->ArrestButton = &button;
  auto& countdown = st.s.create_object("CountDown", st.hud.gameplay_ui).add_component<engine::text_label>();
  st.gm->TimerTxt = &countdown;
  st.start();
  st.play();
  // Three seconds pass with the control hidden, longer than the ArrestTime of 2. The aimers stay
  // calm, so time counts only while the control is shown.
  st.run_for(3);
  EXPECT_FALSE(st.player->ShootForJustAim);
  button.set_active(true);
  st.frames(1);
  EXPECT_TRUE(countdown.object().active_self());
  // The label reads 5 although ArrestTime is 2, so the number shown is not ArrestTime itself.
  EXPECT_EQ(countdown.get_text(), "5");
  // One frame and 1.9 s come to about 1.92 s, just under the limit of 2. The next 0.15 s crosses
  // it.
  st.run_for(1.9);
  EXPECT_FALSE(st.player->ShootForJustAim);
  st.run_for(0.15);
  EXPECT_TRUE(st.player->ShootForJustAim);
}

TEST(ArrestMode, TheArrestHidesTheCountdown) {
  stage st;
  character(st, "Suspect", {0, 0, 10});
  st.level->add_component<trackshot::ArrestMode>();
  auto& button = st.object("ArrestButton", {0, 0, 0}, st.hud.gameplay_ui);
  st.gm->ArrestButton = &button;
  auto& countdown = st.s.create_object("CountDown", st.hud.gameplay_ui).add_component<engine::text_label>();
  st.gm->TimerTxt = &countdown;
  st.start();
  st.play();
  st.run_for(1);
  ASSERT_TRUE(countdown.object().active_self());
  // Hiding the control and setting the flag stand in for a full arrest.
  button.set_active(false);
  st.gm->EnemyStandUp = true;
  st.frames(1);
  EXPECT_FALSE(countdown.object().active_self());
  // A hesitation still being counted would have time to provoke the aimers in these five seconds.
  st.run_for(5);
  EXPECT_FALSE(st.player->ShootForJustAim);
}

}  // namespace
