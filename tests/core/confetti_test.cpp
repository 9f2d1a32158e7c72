// The win's confetti: its bits pop up, fall, sway, tumble and fade, the same way on every
// run, and the whole burst puts itself away when faded, ready to fall again on the next win.
#include "core/ConfettiFall.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"

namespace {

// Builds a canvas with a burst of four bits and steps the scene by hand, so the fall can be
// checked at chosen moments. The bits start at x 0, 100, 200 and 300 with y 500, and the tests
// measure against those places. The burst is inactive when the scene starts, so a test begins the
// fall by activating it. The two pointer lists share one order, and the scene owns what they point
// to.
struct Confetti : ::testing::Test {
  // Declared first, because members are initialised in order and the references below are created
  // from it.
  engine::scene s;
  engine::game_object& canvas = s.create_object("Canvas");
  engine::game_object& burst = s.create_object("Confetti");
  trackshot::ConfettiFall& fall = burst.add_component<trackshot::ConfettiFall>();
  std::vector<engine::rect_layout*> rects;
  std::vector<engine::image*> images;

  Confetti() {
    canvas.add_component<engine::canvas>();
    burst.add_component<engine::rect_layout>();
    burst.get_transform().set_parent(&canvas.get_transform());
    for (int i = 0; i < 4; ++i) {
      engine::game_object& bit = s.create_object("Bit" + std::to_string(i));
      bit.get_transform().set_parent(&burst.get_transform());
      auto& r = bit.add_component<engine::rect_layout>();
      r.set_anchored_position({100.0f * static_cast<float>(i), 500});
      r.set_size_delta({14, 22});
      rects.push_back(&r);
      images.push_back(&bit.add_component<engine::image>());
    }
    burst.set_active(false);
    s.start();
  }
  void seconds(float t) {
    // The small margin absorbs rounding in the repeated sum: for 1.0 it stops after 20 frames even
    // if the sum falls just short of 1.
    for (float done = 0; done < t - 1e-4f; done += 0.05f) s.run_frame(0.05f);
  }
  std::vector<engine::vec2> places() const {
    std::vector<engine::vec2> p;
    for (auto* r : rects) p.push_back(r->anchored_position());
    return p;
  }
};

TEST_F(Confetti, BitsFallSwayTumbleAndFadeThenTheBurstPutsItselfAway) {
  burst.set_active(true);
  seconds(1.0f);
  bool some_swayed = false, some_tumbled = false;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(rects[i]->anchored_position().y, 500 - 100) << "fallen well below where it began";
    // Gathered over the bits, since a single one may be crossing its starting x at this moment.
    some_swayed |= std::abs(rects[i]->anchored_position().x - 100.0f * static_cast<float>(i)) > 1;
    // Tumbling shows as a narrower width: the bits start 14 wide, so under 13.9 means one has
    // turned.
    some_tumbled |= rects[i]->size_delta().x < 13.9f;
    EXPECT_FLOAT_EQ(images[i]->get_color().a, 1) << "not fading yet";
  }
  EXPECT_TRUE(some_swayed);
  EXPECT_TRUE(some_tumbled);
  seconds(1.0f);  // 2 s: half way through the fade
  for (auto* img : images) EXPECT_NEAR(img->get_color().a, 0.6f, 0.06f);
  EXPECT_TRUE(burst.active_self());
  seconds(0.7f);
  EXPECT_FALSE(burst.active_self()) << "faded out, the burst deactivates";
  for (std::size_t i = 0; i < rects.size(); ++i)
    EXPECT_EQ(rects[i]->anchored_position(), engine::vec2(100.0f * static_cast<float>(i), 500))
        << "back in place for the next win";
}

TEST_F(Confetti, EveryWinFallsTheSameWay) {
  burst.set_active(true);
  seconds(0.8f);
  const auto first = places();
  // Stops the burst in mid-fall, so this also checks that a restart does not go on from the places
  // reached.
  burst.set_active(false);
  burst.set_active(true);
  seconds(0.8f);
  // Exact equality holds only if both runs take the same steps from the same start, with nothing
  // random between them.
  EXPECT_EQ(places(), first);
  for (auto* img : images) EXPECT_FLOAT_EQ(img->get_color().a, 1) << "a new burst starts opaque";
}

}  // namespace
