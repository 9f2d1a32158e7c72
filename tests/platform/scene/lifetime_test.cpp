/*
 * Checks that a lifetime component destroys a copy of a template once its seconds of game time
 * have passed, while the template itself does not expire.
 */
#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"
#include "platform/scene/lifetime.hpp"

TEST(Lifetime, ACopyOfAnEffectTemplateDestroysItselfAfterItsTime) {
  engine::scene s;
  auto& effect = s.create_object("Puff");
  effect.add_component<engine::lifetime>().seconds = 0.5f;
  s.make_template(effect);
  s.start();
  engine::Ref<engine::game_object> copy(s.instantiate(effect, {0, 0, 0}, engine::identity_rotation()));
  for (int i = 0; i < 20; ++i) s.run_frame(0.02f);  // 0.4 s
  EXPECT_TRUE(copy);
  // Six more frames make 0.52 s, past the limit of 0.5 s.
  for (int i = 0; i < 6; ++i) s.run_frame(0.02f);
  EXPECT_FALSE(copy);
  EXPECT_TRUE(effect.is_template());  // the template itself stays
}
