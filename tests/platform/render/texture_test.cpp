/*
 * Exercises a texture's pixels in memory, its record of what a backend still has to upload, its
 * PNG files, the sprites cut from it and the shared library that finds pictures by name. Pixels
 * are stored as 8-bit colours with rows from the bottom, so a float colour comes back rounded.
 * Drawing changes pixels alone; the apply and upload calls move the revision state that
 * changed_since() answers from. The file tests write into scratch folders, while the library is
 * shared by the whole process, so names put there must not clash with those of other tests.
 */
#include "platform/render/texture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/render/image_file.hpp"
#include "platform/render/texture_library.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

using engine::color;
using engine::color32;
using engine::texture;

// The default tolerance of 0.001 is finer than one 8-bit level (1/255, about 0.0039), so a channel
// that is off by a single level fails.
void expect_color(color got, color want, float eps = 1e-3f) {
  EXPECT_NEAR(got.r, want.r, eps);
  EXPECT_NEAR(got.g, want.g, eps);
  EXPECT_NEAR(got.b, want.b, eps);
  EXPECT_NEAR(got.a, want.a, eps);
}

TEST(Texture, PixelsRoundToTheNearestLevelAndClamp) {
  texture t(4, 3);
  // 0.5 x 255 = 127.5 goes up to 128 and 0.25 x 255 = 63.75 to 64, while 1.2 and -0.1 are clamped
  // to 255 and 0.
  t.set_pixel(3, 2, {0.5f, 1.2f, -0.1f, 0.25f});
  EXPECT_EQ(t.get_pixel32(3, 2), (color32{128, 255, 0, 64}));
  // Reading back gives the stored level over 255, about 0.502 here, and not the 0.5 that was
  // written.
  expect_color(t.get_pixel(3, 2), {128 / 255.0f, 1, 0, 64 / 255.0f});
  // Rows run from the bottom: (3, 2) is the last pixel of the buffer.
  EXPECT_EQ(t.pixels32().back(), (color32{128, 255, 0, 64}));
  EXPECT_EQ(t.pixels32().front(), (color32{0, 0, 0, 0}));
}

TEST(Texture, OutsideCoordinatesAndWrongPixelCountsAreRefused) {
  texture t(4, 3);
  t.name = "cover";
  // Valid x runs 0 to 3 and valid y 0 to 2, so each pair misses by exactly one on one side; the
  // width and height themselves are already outside.
  const std::pair<int, int> outside[] = {{-1, 0}, {4, 0}, {0, 3}, {0, -1}};
  for (auto [x, y] : outside) {
    EXPECT_THROW((void)t.get_pixel(x, y), std::out_of_range);
    EXPECT_THROW(t.set_pixel(x, y, {}), std::out_of_range);
  }
  // EXPECT_THROW checks the type alone, so the message is compared in a catch; FAIL() is reached
  // when nothing was thrown.
  try {
    t.set_pixel32(4, 1, {});
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "pixel (4, 1) is outside the 4 x 3 texture 'cover'");
  }
  // One short of 4 x 3 = 12: the count has to match exactly, and the message gives both numbers.
  std::vector<color32> eleven(11);
  try {
    t.set_pixels32(eleven);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "texture 'cover' is 4 x 3 = 12 pixels, but 11 were given");
  }
  EXPECT_THROW(texture(-1, 2), std::invalid_argument);
}

TEST(Texture, FillSetPixelsAndApplyMarkForUpload) {
  texture t(2, 2);
  const auto r0 = t.revision();
  t.fill({1, 0, 0, 1});
  EXPECT_EQ(t.revision(), r0);  // edits alone do not upload
  for (color32 p : t.pixels32()) EXPECT_EQ(p, (color32{255, 0, 0, 255}));
  t.apply();
  EXPECT_GT(t.revision(), r0);

  std::vector<color32> px{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  t.set_pixels32(px);
  // The list is taken row by row from the bottom, at index y x width + x: (1, 1) is entry 3 and
  // (1, 0) is entry 1.
  EXPECT_EQ(t.get_pixel32(1, 1), (color32{13, 14, 15, 16}));
  EXPECT_EQ(t.get_pixel32(1, 0), (color32{5, 6, 7, 8}));
}

// A backend copy current before a region started to gather needs only that region; an older
// copy, a resized picture or a whole apply() needs everything.
TEST(Texture, ChangedRegionsGatherUntilAnUploadAndOlderCopiesGetTheWhole) {
  using engine::pixel_region;
  texture t(10, 8);
  // A region holds its low corner and its exclusive high corner, not a size: {2, 3, 4, 5} covers x
  // 2 to 3 and y 3 to 4.
  const pixel_region whole{0, 0, 10, 8};
  EXPECT_EQ(t.changed_since(0), whole) << "nothing on the GPU yet";
  // Tells the texture that the backend now holds its current pixels; regions applied from here on
  // gather against this revision.
  t.uploaded();
  const auto sent = t.revision();
  EXPECT_TRUE(t.changed_since(sent).empty());

  t.apply_region({2, 3, 4, 5});
  t.apply_region({-3, 4, 1, 12});  // clamped to the picture
  // The second region is clamped to {0, 4, 1, 8}. Joined with {2, 3, 4, 5} it gives one bounding
  // box, which also covers pixels that neither region named.
  EXPECT_EQ(t.changed_since(sent), (pixel_region{0, 3, 4, 8}));
  EXPECT_EQ(t.changed_since(sent - 1), whole) << "a copy older than the gathering start";

  // Gathering starts over here, so the next region is enough for a copy made now but not for one
  // made at `sent`, which also lacks the earlier box.
  t.uploaded();
  const auto patched = t.revision();
  t.apply_region({5, 5, 6, 6});
  EXPECT_EQ(t.changed_since(patched), (pixel_region{5, 5, 6, 6}));
  EXPECT_EQ(t.changed_since(sent), whole) << "the earlier region is gone for a copy that missed it";

  // A whole apply() outweighs the small region gathered since `patched`, as any pixel may have
  // changed.
  t.apply();
  EXPECT_EQ(t.changed_since(patched), whole);
  t.uploaded();
  t.resize(4, 4);
  t.apply_region({0, 0, 1, 1});
  // Asked for a copy one revision behind: the one-pixel region applied after the resize must not
  // hide that the size changed too.
  EXPECT_EQ(t.changed_since(t.revision() - 1), (pixel_region{0, 0, 4, 4})) << "a new size patches nothing";
}

TEST(Texture, BilinearReadsBlendNeighboursByWrapMode) {
  // Black beside white makes the red channel read directly as the weight of the right pixel. The
  // centres lie at u = 0.25 and 0.75, so 0.5 is an even blend, and with repeat 1.25 wraps to 0.25,
  // the first centre.
  texture t(2, 1);
  t.set_pixel(0, 0, {0, 0, 0, 1});
  t.set_pixel(1, 0, {1, 1, 1, 1});
  struct read_case {
    engine::texture_wrap wrap;
    float u;
    float grey;
  };
  const read_case cases[] = {
      {engine::texture_wrap::clamp, 0.25f, 0},   // the first pixel's centre
      {engine::texture_wrap::clamp, 0.5f, 0.5f},
      {engine::texture_wrap::clamp, 0.75f, 1},
      {engine::texture_wrap::clamp, 0.0f, 0},    // clamped, no bleed from the far edge
      {engine::texture_wrap::clamp, 1.0f, 1},
      {engine::texture_wrap::repeat, 0.0f, 0.5f},  // halfway between the last and the first
      {engine::texture_wrap::repeat, 1.25f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "u = " << c.u);
    t.wrap = c.wrap;
    // v = 0.5 is the centre of the only row, so u alone decides the result.
    EXPECT_NEAR(t.get_pixel_bilinear(c.u, 0.5f).r, c.grey, 1e-4f);
  }
}

TEST(Texture, PngRoundTripKeepsTheBottomRowAtTheBottom) {
  trackshot_test::scratch_folder dir;
  texture t(3, 2);
  // The marked pixels sit in opposite corners, so a flip made by just one of writing and loading
  // would move them. Full blue beside an alpha of 128 must also return unchanged, which rules out
  // multiplying the colour by its alpha.
  t.set_pixel32(0, 0, {255, 0, 0, 255});    // bottom-left red
  t.set_pixel32(2, 1, {0, 0, 255, 128});    // top-right half-transparent blue
  const std::string path = (dir.path() / "pic.png").string();
  std::string error;
  ASSERT_TRUE(engine::write_png(path, t, &error)) << error;
  const auto back = texture::load(path, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  EXPECT_EQ(back->get_pixel32(0, 0), (color32{255, 0, 0, 255}));
  EXPECT_EQ(back->get_pixel32(2, 1), (color32{0, 0, 255, 128}));
  // The name is the file name without its folder.
  EXPECT_EQ(back->name, "pic.png");
}

TEST(Texture, UnreadableFilesNameThePath) {
  trackshot_test::scratch_folder dir;
  std::string error;
  EXPECT_EQ(texture::load((dir.path() / "none.png").string(), &error), nullptr);
  EXPECT_NE(error.find("none.png"), std::string::npos) << error;

  // The stream below lives in a block of its own, so it is closed and its text flushed before
  // load() opens the file.
  const auto junk = dir.path() / "junk.png";
  { std::ofstream(junk) << "not a picture"; }
  EXPECT_EQ(texture::load(junk.string(), &error), nullptr);
  EXPECT_NE(error.find("junk.png"), std::string::npos) << error;

  // The folders in between do not exist, and write_png() reports that instead of creating them.
  EXPECT_FALSE(engine::write_png((dir.path() / "no" / "such" / "dir.png").string(), texture(1, 1), &error));
  EXPECT_NE(error.find("dir.png"), std::string::npos) << error;
  // This folder does exist, so the refusal comes from the default-made texture and not from the
  // path.
  EXPECT_FALSE(engine::write_png((dir.path() / "empty.png").string(), texture(), &error));
}

TEST(Sprite, RectMustLieInsideItsTextureAndGivesUv) {
  auto t = std::make_shared<texture>(200, 100);
  // The uv rect is the pixel rect over the texture size: 50/200, 25/100, 100/200 and 50/100.
  const auto s = engine::sprite::create(t, {50, 25, 100, 50});
  const engine::rect uv = s.uv_rect();
  EXPECT_FLOAT_EQ(uv.x, 0.25f);
  EXPECT_FLOAT_EQ(uv.y, 0.25f);
  EXPECT_FLOAT_EQ(uv.w, 0.5f);
  EXPECT_FLOAT_EQ(uv.h, 0.5f);
  EXPECT_EQ(s.pivot, (engine::vec2{0.5f, 0.5f}));
  // The rect starts inside, but 150 + 60 = 210 passes the width of 200.
  EXPECT_THROW((void)engine::sprite::create(t, {150, 0, 60, 10}), std::invalid_argument);
  EXPECT_THROW((void)engine::sprite::create(nullptr, {0, 0, 1, 1}), std::invalid_argument);
  EXPECT_EQ(engine::sprite::whole(t).pixel_rect, (engine::rect{0, 0, 200, 100}));
}

TEST(TextureLibrary, FindsFilesInAddedFoldersAndReportsMissingOnes) {
  trackshot_test::scratch_folder dir;
  auto& lib = engine::texture_library::shared();
  lib.add_folder(dir.path().string());
  std::string error;
  EXPECT_EQ(lib.find("render-test-missing.png", &error), nullptr);
  EXPECT_NE(error.find("texture 'render-test-missing.png' not found in " + dir.path().string()), std::string::npos)
      << error;

  // The file appears after its folder was added and is still found, so folders must be searched
  // when a name is asked for, not listed once in add_folder().
  ASSERT_TRUE(engine::write_png((dir.path() / "render-test-dot.png").string(), texture(2, 2, {9, 9, 9, 255}), &error));
  const auto a = lib.find("render-test-dot.png", &error);
  ASSERT_NE(a, nullptr) << error;
  EXPECT_EQ(a->get_pixel32(1, 1), (color32{9, 9, 9, 255}));
  EXPECT_EQ(lib.find("render-test-dot.png"), a);  // loaded once, shared

  auto made = std::make_shared<texture>(1, 1);
  // A picture made in memory is found under the name it was put with, with no file behind it.
  lib.put("render-test-made", made);
  EXPECT_EQ(lib.find("render-test-made"), made);
}

}  // namespace
