// Cover-and-shoot soldiers: long bursts of flashes with reload pauses, a turn toward the target,
// and a floating label that follows the soldier on screen; the label volume hides and shows a
// group's labels once, for the player only.

#include <gtest/gtest.h>

#include "enemies/cover/ActiveUI.hpp"
#include "enemies/cover/CoverAndShoot.hpp"
#include "enemies/movers/movers_fixture.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/text_label.hpp"

namespace {

using movers_test::stage;

// A stage with what the soldiers share: a main camera to project labels through, one label
// template and a distant enemy. Build the soldiers before starting the stage, because labels are
// expected to exist as soon as start() returns.
struct squad {
  stage st;
  engine::game_object* label_template = nullptr;
  engine::camera* cam = nullptr;

  squad() {
    auto& cam_obj = st.object("Camera", {0, 1.6f, 0});
    cam_obj.set_tag("MainCamera");
    cam = &cam_obj.add_component<engine::camera>();
    label_template = &st.object("Label");
    label_template->add_component<engine::text_label>();
    // The text component has to be on the object before it becomes a template, so that labels made
    // from it have text to set.
    st.s.make_template(*label_template);
    // A level with an enemy left, so it is not won while the soldiers fire.
    auto& foe = st.object("Foe", {0, 0, 60});
    foe.set_tag("Enemy");
  }

  // The target stands 10 to the right and 10 ahead of the soldier wherever it is placed, so the
  // direction to it is the same in all tests. Fields that a test changes are set on the returned
  // reference, before the stage starts if the start depends on them.
  trackshot::CoverAndShoot& soldier(engine::vec3 at, bool labelled, std::string text = "ALLY") {
    auto& o = st.object("Soldier", at);
    auto& c = o.add_component<trackshot::CoverAndShoot>();
    c.Anim = &o.add_component<engine::animator>();
    auto& flash = st.object("Flash", at + engine::vec3{0, 1.4f, -0.5f}, &o);
    // The flash begins dark, so finding it lit later proves that a shot was made.
    flash.set_active(false);
    c.MuzzleFlash = &flash;
    c.Target = &st.object("Target", at + engine::vec3{10, 0, 10}).get_transform();
    c.IsSoldier = labelled;
    c.PrefabInfo = label_template;
    c.TextToShow = std::move(text);
    c.ChangeColor = {0, 1, 0, 1};
    c.Offset = {0, 2, 0};
    return c;
  }
};

TEST(CoverAndShoot, BurstsLastFourToSixSecondsThenPauseTwoWithoutFiring) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    squad sq;
    sq.st.s.random().reseed(seed);
    auto& c = sq.soldier({0, 0, 10}, false);
    sq.st.start();
    sq.st.frames(1);
    ASSERT_TRUE(c.Anim->get_bool("Shoot"));
    // A flash may fire in the very first frame.
    EXPECT_TRUE(c.MuzzleFlash->active_self());
    // The burst began at the start of the frame that has just run, so one frame is taken back.
    // Otherwise a burst of exactly 4 s would measure 3.983 and miss the lower bound.
    const double burst_start = sq.st.now() - 1.0 / 60;
    while (c.Anim->get_bool("Shoot") && sq.st.now() < 10) sq.st.frames(1);
    // The loop above also ends at 10 s, so a burst that never stops fails the upper bound here
    // instead of hanging the test.
    const double burst = sq.st.now() - burst_start;
    EXPECT_GE(burst, 4 - 1e-3) << "seed " << seed;
    // The state is read between frames, so the measured end can lag the real one; two frames of
    // slack cover that.
    EXPECT_LE(burst, 6 + 2.0 / 60) << "seed " << seed;
    EXPECT_FALSE(c.Shootnow);
    int flashes_in_pause = 0;
    const double pause_start = sq.st.now();
    while (!c.Anim->get_bool("Shoot")) {
      sq.st.frames(1);
      // A frame counts as a shot when ShotMade is set while Timer is still 0. ShotMade alone could
      // be left over from the last shot of the burst.
      if (c.ShotMade && c.Timer == 0) ++flashes_in_pause;
    }
    EXPECT_NEAR(sq.st.now() - pause_start, 2, 2.0 / 60) << "seed " << seed;
    EXPECT_EQ(flashes_in_pause, 0);
  }
}

// Counts the changes from dark to lit, so a flash that stays lit for several frames counts once. A
// flash already lit at the first frame counts too, because was_on starts out false.
int count_flashes(squad& sq, trackshot::CoverAndShoot& c, double seconds) {
  int flashes = 0;
  bool was_on = false;
  const double end = sq.st.now() + seconds;
  // The small margin absorbs rounding in the summed frame times, which could otherwise let one
  // extra frame run.
  while (sq.st.now() + 1e-6 < end) {
    sq.st.frames(1);
    const bool on = c.MuzzleFlash->active_self();
    if (on && !was_on) ++flashes;
    was_on = on;
  }
  return flashes;
}

TEST(CoverAndShoot, FlashesAtTheFireRateDuringABurst) {
  squad sq;
  auto& c = sq.soldier({0, 0, 10}, false);
  c.WeaponFireRate = 10;
  sq.st.start();
  // Two seconds at 10 shots a second give 20. The shortest burst is 4 s, so no pause falls inside
  // the window; the tolerance covers shots at its edges.
  EXPECT_NEAR(count_flashes(sq, c, 2), 20, 2);
}

TEST(CoverAndShoot, AZeroFireRateFlashesOnceAndNeverAgain) {
  squad sq;
  auto& c = sq.soldier({0, 0, 10}, false);
  c.WeaponFireRate = 0;
  sq.st.start();
  // The longest burst and its pause end by about 8 s, so 12 s reaches into a second burst. A count
  // of one shows that a new burst does not bring the flash back.
  EXPECT_EQ(count_flashes(sq, c, 12), 1);
}

TEST(CoverAndShoot, TurnsSoThatItsBackFacesTheTargetPlusItsOffset) {
  squad sq;
  auto& c = sq.soldier({0, 0, 10}, false);
  sq.st.start();
  sq.st.run_for(2);
  const engine::vec3 f = c.get_transform().forward();
  // The target lies along (10, 0, 10) from the soldier, so the forward direction is expected along
  // (-10, 0, -10). A dot product above 0.999 allows about 2.5 degrees of error.
  EXPECT_GT(glm::dot(f, engine::normalized(engine::vec3{-10, 0, -10})), 0.999f);
  // The offset is added to that direction: (-10, 0, -10) plus (20, 0, 20) gives (10, 0, 10), which
  // turns the soldier right round.
  c.RotOffset = {20, 0, 20};
  sq.st.run_for(2);
  EXPECT_GT(glm::dot(c.get_transform().forward(), engine::normalized(engine::vec3{10, 0, 10})), 0.999f);
}

TEST(CoverAndShoot, ASoldiersLabelLivesUnderThePlayInterfaceAndFollowsItOnScreen) {
  squad sq;
  auto& c = sq.soldier({2, 0, 12}, true, "SQUAD");
  sq.st.start();
  ASSERT_TRUE(c.TextToDisplay);
  EXPECT_EQ(c.TextToDisplay->get_text(), "SQUAD");
  EXPECT_EQ(c.TextToDisplay->get_color(), (engine::color{0, 1, 0, 1}));
  EXPECT_EQ(c.TextToDisplay->get_transform().parent(), &sq.st.gm->GamePlayUI->get_transform());
  // The second place differs in side and depth, so a label positioned once at the start would miss
  // it.
  for (const engine::vec3 at : {engine::vec3{2, 0, 12}, engine::vec3{-3, 0, 20}}) {
    c.get_transform().set_position(at);
    sq.st.frames(1);
    // The offset of 2 is in world units and is added before the projection, so the label's
    // distance from the soldier on screen shrinks as the soldier moves away.
    const engine::vec3 want = sq.cam->world_to_screen_point(at + engine::vec3{0, 2, 0});
    const engine::vec3 got = c.TextToDisplay->get_transform().position();
    EXPECT_NEAR(got.x, want.x, 0.5f);
    EXPECT_NEAR(got.y, want.y, 0.5f);
  }
}

TEST(CoverAndShoot, AnActorThatIsNoSoldierHasNoLabel) {
  squad sq;
  auto& c = sq.soldier({0, 0, 10}, false);
  sq.st.start();
  // Frames are run as well as the start, so that a label made late would be caught too.
  sq.st.frames(2);
  EXPECT_FALSE(c.TextToDisplay);
}

// A row of soldiers and the volume that controls their labels. The tests call on_trigger_enter
// directly with one of the two colliders, so what counts is whose collider it is and not where it
// stands.
struct volume {
  squad sq;
  std::vector<trackshot::CoverAndShoot*> soldiers;
  trackshot::ActiveUI* ui = nullptr;
  engine::box_collider* player_collider = nullptr;
  engine::box_collider* other_collider = nullptr;

  explicit volume(bool should_activate, std::vector<bool> labelled = {true, true, true}) {
    auto& v = sq.st.object("Volume", {0, 1, 6});
    ui = &v.add_component<trackshot::ActiveUI>();
    ui->ShouldActivate = should_activate;
    float x = -4;
    for (bool l : labelled) {
      // Soldiers go into both lists in the same order, so entry i of shown() speaks for entry i of
      // AllBots.
      soldiers.push_back(&sq.soldier({x, 0, 14}, l));
      ui->AllBots.emplace_back(soldiers.back());
      x += 4;
    }
    player_collider = sq.st.player_obj->get_component<engine::box_collider>().get();
    auto& crate = sq.st.object("Crate", {0, 1, 6});
    other_collider = &crate.add_component<engine::box_collider>();
  }
  [[nodiscard]] std::vector<bool> shown() const {
    std::vector<bool> out;
    // A soldier without a label reads as not shown; testing the reference first keeps the missing
    // label from being followed.
    for (auto* s : soldiers) out.push_back(s->TextToDisplay && s->TextToDisplay->object().active_self());
    return out;
  }
};

TEST(ActiveUI, HidesTheLabelsThenShowsThemWhenThePlayerFirstEnters) {
  volume v(true);
  v.sq.st.start();
  // The labels are visible right after the start and hidden by the first frame, so the volume
  // gathers them after the soldiers have made them.
  EXPECT_EQ(v.shown(), (std::vector<bool>{true, true, true}));
  v.sq.st.frames(1);
  EXPECT_EQ(v.shown(), (std::vector<bool>{false, false, false}));
  v.ui->on_trigger_enter(*v.other_collider);
  EXPECT_EQ(v.shown(), (std::vector<bool>{false, false, false}));
  // A stranger's entry must not use up the single firing, or the player's entry after it would do
  // nothing.
  EXPECT_FALSE(v.ui->DoOnce);
  v.ui->on_trigger_enter(*v.player_collider);
  EXPECT_EQ(v.shown(), (std::vector<bool>{true, true, true}));
  // It fires once: labels hidden afterwards stay hidden at the next entry.
  v.soldiers[0]->TextToDisplay->object().set_active(false);
  v.ui->on_trigger_enter(*v.player_collider);
  EXPECT_EQ(v.shown(), (std::vector<bool>{false, true, true}));
}

TEST(ActiveUI, WithShouldActivateOffTheEntryKeepsThemHidden) {
  volume v(false);
  v.sq.st.start();
  v.sq.st.frames(1);
  // One label is switched on by hand, so the entry has something to hide. This shows that it sets
  // the labels to ShouldActivate and does not merely leave them alone.
  v.soldiers[1]->TextToDisplay->object().set_active(true);
  v.ui->on_trigger_enter(*v.player_collider);
  EXPECT_EQ(v.shown(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(v.ui->DoOnce);
}

TEST(ActiveUI, AnEntryWithoutALabelEndsTheGatheringThere) {
  volume v(true, {true, false, true});
  v.sq.st.start();
  v.sq.st.frames(1);
  // The first label was gathered and hidden and the second soldier has none. The third label was
  // not reached, so it stays visible and its slot in AllTexts stays empty.
  EXPECT_EQ(v.shown(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(v.ui->AllTexts[0]);
  EXPECT_FALSE(v.ui->AllTexts[2]);
}

}  // namespace
