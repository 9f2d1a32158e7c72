/*
 * Drives the scratch cover with injected touches and reads back which pixels of its picture were
 * cleared. Each test sets up its fixture first and then calls start(), whose first frame gives the
 * cover its own writable copy; erased() reads that copy, so it needs a cover that has a picture. A
 * press or a move runs one frame, so calls in a row are successive samples of one stroke.
 * Positions mostly go through at_pixel, which turns picture pixel (50, 25) into screen point (361,
 * 641).
 */
#include <gtest/gtest.h>

#include "platform/diag/log.hpp"
#include "scratch_fixture.hpp"

namespace {

using engine::vec2;
using scratch_test::scratch_fixture;

TEST(ScratchCover, TheFirstFrameCopiesThePictureAndShowsTheCopy) {
  scratch_fixture f;
  f.start();
  ASSERT_NE(f.cover->m_Texture, nullptr);
  EXPECT_NE(f.cover->m_Texture, f.source) << "the shared picture is never written";
  EXPECT_EQ(f.cover->m_Texture->width(), 100);
  EXPECT_EQ(f.cover->m_Texture->height(), 50);
  EXPECT_EQ(f.cover_object->get_component<engine::image>()->get_sprite().tex, f.cover->m_Texture);
  EXPECT_EQ(f.cover->m_Colors.size(), 100u * 50u);
  f.press(scratch_fixture::at_pixel(50, 25));
  EXPECT_TRUE(f.erased(50, 25));
  // The erased pixel must still be painted in the source, which proves that the two textures share
  // no storage.
  EXPECT_EQ(f.source->get_pixel32(50, 25), scratch_test::paint);
}

// The scan box stops before its upper bounds: the disc's top row and right column stay.
TEST(ScratchCover, AFirstStrokeFrameErasesADiscWithoutItsHighEdge) {
  scratch_fixture f(4);
  f.start();
  f.press(scratch_fixture::at_pixel(50, 25));
  struct probe {
    int x, y;
    bool erased;
  };
  // With radius 4, (46, 25) lies exactly 4 away and goes, while (54, 25), just as far on the high
  // side, stays. The diagonal probes test the circle: (52, 22) gives 4 + 9 = 13, within 16, and
  // (53, 22) gives 9 + 9 = 18, outside it.
  for (const probe& p : {probe{50, 25, true}, probe{46, 25, true}, probe{50, 21, true}, probe{54, 25, false},
                         probe{50, 29, false}, probe{53, 22, false}, probe{52, 22, true}, probe{45, 25, false}})
    EXPECT_EQ(f.erased(p.x, p.y), p.erased) << "pixel (" << p.x << ", " << p.y << ")";
  EXPECT_TRUE(f.cover->Drawing);
}

// One frame jumps 60 picture pixels: discs alone would leave 52 of them standing.
TEST(ScratchCover, AFastStrokeLeavesNoGap) {
  scratch_fixture f(4);
  f.start();
  f.press(scratch_fixture::at_pixel(20, 10));
  f.move(scratch_fixture::at_pixel(80, 40));
  for (int x = 20; x <= 80; ++x) {
    // The stroke climbs 30 rows over 60 columns. Integer division puts x = 21 on row 10, half a
    // pixel below the true line and well within the radius.
    const int y = 10 + (x - 20) / 2;
    EXPECT_TRUE(f.erased(x, y)) << "pixel (" << x << ", " << y << ") on the stroke";
  }
  // Both points lie inside the rectangle the stroke spans, so clearing that whole box instead of a
  // band along the line would fail here.
  EXPECT_FALSE(f.erased(20, 30)) << "far from the stroke";
  EXPECT_FALSE(f.erased(80, 10));
}

TEST(ScratchCover, OnlyTheNewestSegmentsBoxIsMarkedForTheGpu) {
  scratch_fixture f(4);
  f.start();
  f.press(scratch_fixture::at_pixel(20, 10));
  const auto before = f.cover->m_Texture->revision();
  f.cover->m_Texture->uploaded();
  f.move(scratch_fixture::at_pixel(30, 12));
  EXPECT_GT(f.cover->m_Texture->revision(), before);
  // The box is the segment from (20, 10) to (30, 12) widened by the radius 4: 20 - 4, 10 - 4, 30 +
  // 4, 12 + 4.
  EXPECT_EQ(f.cover->m_Texture->changed_since(f.cover->m_Texture->revision() - 1),
            (engine::pixel_region{16, 6, 34, 16}));
  f.cover->m_Texture->uploaded();
  const auto resting = f.cover->m_Texture->revision();
  f.move(scratch_fixture::at_pixel(30, 12));
  EXPECT_EQ(f.cover->m_Texture->revision(), resting) << "a finger at rest sends nothing";
}

TEST(ScratchCover, APressOffThePictureStartsTheStrokeWhereItEntersWithADisc) {
  scratch_fixture f(3);
  f.start();
  f.press({100, 615});  // left of the cover, level with picture row 12
  EXPECT_FALSE(f.cover->Drawing);
  f.move(scratch_fixture::at_pixel(10, 12));
  EXPECT_TRUE(f.cover->Drawing);
  EXPECT_TRUE(f.erased(10, 12));
  // Column 2 is 8 pixels from the entry point, beyond the radius 3, but on the very row a line
  // from the press would follow.
  EXPECT_FALSE(f.erased(2, 12)) << "no line back toward the press";
  EXPECT_FALSE(f.erased(0, 12));
}

// A stroke that leaves the picture keeps going: coming back joins the exit to the re-entry.
TEST(ScratchCover, LeavingAndComingBackJoinsTheExitToTheReentry) {
  scratch_fixture f(2);
  f.start();
  f.press(scratch_fixture::at_pixel(30, 45));
  f.move({330, 700});  // above the cover
  EXPECT_TRUE(f.cover->Drawing) << "the stroke stays open off the picture";
  // The join must start from (30, 45), the last point on the picture. A line from the off-picture
  // point, which would be row 55, passes too high to clear row 45 with radius 2.
  f.move(scratch_fixture::at_pixel(70, 45));
  for (int x = 30; x <= 70; x += 5) EXPECT_TRUE(f.erased(x, 45)) << "pixel (" << x << ", 45)";
}

TEST(ScratchCover, ReleasingEndsTheStrokeSoTheNextPressStartsAfresh) {
  scratch_fixture f(2);
  f.start();
  f.press(scratch_fixture::at_pixel(10, 10));
  f.release(scratch_fixture::at_pixel(10, 10));
  EXPECT_FALSE(f.cover->Drawing);
  f.press(scratch_fixture::at_pixel(60, 10));
  EXPECT_TRUE(f.erased(60, 10));
  EXPECT_FALSE(f.erased(35, 10)) << "nothing joins two presses";
}

TEST(ScratchCover, StrokesAtTheEdgesEraseUpToTheEdgeAndStayInsideThePicture) {
  scratch_fixture f(6);
  f.start();
  f.press(scratch_fixture::at_pixel(0, 0));
  EXPECT_TRUE(f.erased(0, 0));
  f.move(scratch_fixture::at_pixel(99, 49));
  EXPECT_TRUE(f.erased(99, 49));
  EXPECT_TRUE(f.erased(50, 25));
  // This maps to pixel (100, 50), while the last valid one is (99, 49), so the stroke must cope
  // with a centre outside the 5000 colours.
  f.move({460, 690});  // the collider's top-right corner, one past the last pixel
  EXPECT_TRUE(f.erased(99, 49));
}

TEST(ScratchCover, ALayerLeftOutOfTheMaskIsNotScratchedThrough) {
  scratch_fixture f(3);
  f.cover->ScratchLayers.bits = 1u;  // Default only
  engine::game_object& handle = f.element("Handle", {-60, 0}, {40, 40});
  handle.set_layer(5);
  handle.add_component<engine::box_collider_2d>().set_size({40, 40});
  f.start();
  // On the cover this point is pixel ((300 - 260) / 2, (640 - 590) / 2) = (20, 25). It is also the
  // middle of the handle, which would map to the middle of the picture, (50, 25).
  f.press({300, 640});  // under the handle, which lies over the cover
  EXPECT_TRUE(f.erased(20, 25)) << "the cover under the handle is what gets scratched";
  EXPECT_FALSE(f.erased(50, 25)) << "not the spot the handle's own box would map to";
}

TEST(ScratchCover, ACoverWithoutAPictureSaysSoAndStrokesChangeNothing) {
  scratch_fixture f;
  f.cover_object->get_component<engine::image>()->set_sprite({});
  engine::log::quiet_scope quiet;
  f.start();
  EXPECT_TRUE(engine::log::contains("/Canvas/Cover"));
  f.press(scratch_fixture::at_pixel(50, 25));
  f.move(scratch_fixture::at_pixel(60, 25));
  // Without a picture no copy is made, so the check is on the pointer itself; erased() would
  // dereference null here.
  EXPECT_EQ(f.cover->m_Texture, nullptr);
}

}  // namespace
