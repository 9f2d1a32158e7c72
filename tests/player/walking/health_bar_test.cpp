/*
 * Checks how a health value reaches the bar on screen. A Stat clamps its number and hands the
 * maximum and value to the bar, which keeps their fraction as the target in fillamount. The
 * image's own fill moves toward that target as frames run, so the Stat tests read fillamount at
 * once, while the easing test has to step the scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/scene.hpp"
#include "platform/ui/image.hpp"
#include "player/walking/HealthBarScript.hpp"
#include "player/walking/Stat.hpp"

namespace {

struct HealthBarTest : ::testing::Test {
  engine::scene s;
  trackshot::HealthBarScript* bar = nullptr;
  engine::image* picture = nullptr;

  void SetUp() override {
    auto& o = s.create_object("Bar");
    picture = &o.add_component<engine::image>();
    bar = &o.add_component<trackshot::HealthBarScript>();
    bar->HealthBarImage = picture;
    bar->HealthBarSpeed = 5;
    s.start();
  }
};

TEST_F(HealthBarTest, StatClampsItsValueAndShowsItOnTheBar) {
  trackshot::Stat stat;
  stat.PlayerHealthBarScript = bar;
  stat.MaxHealth = 200;
  stat.CurrentHealth = 50;
  stat.Initialize();
  EXPECT_FLOAT_EQ(bar->Maxvalue, 200);
  EXPECT_FLOAT_EQ(bar->fillamount, 0.25f);

  struct Case {
    float set, stored, fill;
  };
  // With the maximum at 200, 300 is cut to 200, -5 is raised to 0, and 100 fills half the bar.
  for (const Case& c : std::vector<Case>{{300, 200, 1}, {-5, 0, 0}, {100, 100, 0.5f}}) {
    stat.Curvalue(c.set);
    EXPECT_FLOAT_EQ(stat.Curvalue(), c.stored) << "set " << c.set;
    EXPECT_FLOAT_EQ(bar->fillamount, c.fill) << "set " << c.set;
  }
  stat.Maxvalue(400);
  EXPECT_FLOAT_EQ(bar->Maxvalue, 400);
  EXPECT_FLOAT_EQ(stat.Curvalue(), 100) << "a new maximum does not rescale the value";
}

TEST_F(HealthBarTest, AStatWithoutABarOnlyKeepsItsNumbers) {
  trackshot::Stat stat;
  stat.MaxHealth = 10;
  stat.CurrentHealth = 30;
  // 30 is cut to 10, and the fixture's bar, not attached here, keeps its full 1.
  stat.Initialize();
  EXPECT_FLOAT_EQ(stat.Curvalue(), 10);
  EXPECT_FLOAT_EQ(bar->fillamount, 1);
}

TEST_F(HealthBarTest, TheImageEasesTowardTheFractionEveryFrame) {
  bar->Maxvalue = 100;
  bar->Value(50);
  s.run_frame(0.02f);
  // 5 per second over 0.02 s closes a tenth of the gap from 1 to 0.5.
  EXPECT_NEAR(picture->fill_amount(), 0.95f, 1e-5f);
  // The gap is now 0.45, so a tenth of it takes 0.95 down to 0.905.
  s.run_frame(0.02f);
  EXPECT_NEAR(picture->fill_amount(), 0.905f, 1e-5f);
  for (int i = 0; i < 400; ++i) s.run_frame(0.02f);
  EXPECT_NEAR(picture->fill_amount(), 0.5f, 1e-4f);
}

TEST_F(HealthBarTest, MapIsAnUnclampedLinearRemap) {
  EXPECT_FLOAT_EQ(trackshot::HealthBarScript::Map(5, 0, 10, 0, 1), 0.5f);
  EXPECT_FLOAT_EQ(trackshot::HealthBarScript::Map(15, 0, 10, 0, 1), 1.5f);
  // 2 lies midway between 1 and 3, hence midway between 10 and 20.
  EXPECT_FLOAT_EQ(trackshot::HealthBarScript::Map(2, 1, 3, 10, 20), 15);
}

}  // namespace
