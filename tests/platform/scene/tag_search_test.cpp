// Tag searches hand out handles: an object destroyed after the search reads as missing.

#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"

namespace {

TEST(TagSearch, FoundObjectsReadAsMissingOnceDestroyed) {
  engine::scene s;
  auto& a = s.create_object("A");
  a.set_tag("Enemy");
  s.create_object("B").set_tag("Enemy");
  s.start();
  engine::Ref<engine::game_object> first = s.find_first_with_tag("Enemy");
  std::vector<engine::Ref<engine::game_object>> all = s.find_with_tag("Enemy");
  ASSERT_EQ(first.get(), &a);
  ASSERT_EQ(all.size(), 2u);
  s.destroy(a);
  // Destruction waits for the end of a frame, so one has to run before the handles read as
  // missing.
  s.run_frame(0.02f);
  EXPECT_FALSE(first);
  EXPECT_THROW((void)first->name(), engine::missing_reference);
  // The vector keeps both entries in scene order; A's handle merely turns false, and B's stays
  // usable.
  EXPECT_FALSE(all[0]);
  EXPECT_EQ(all[1]->name(), "B");
  EXPECT_EQ(s.find_first_with_tag("Enemy")->name(), "B");
  EXPECT_FALSE(s.find_first_with_tag("Nobody"));
}

}  // namespace
