// Baked glyph pages kept between runs: a page read back from the cache is the page baked, and
// an entry that is damaged is ignored with a log line and baked again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/diag/log.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/font_atlas.hpp"

namespace {

namespace fs = std::filesystem;

// The cache points at a scratch folder while the test runs.
struct FontCache : ::testing::Test {
  trackshot_test::scratch_folder dir;
  // Set before the test body opens an atlas, so the baked pages go to this test's own folder.
  FontCache() { ::setenv("TRACKSHOT_CACHE", dir.path().c_str(), 1); }
  ~FontCache() override { ::unsetenv("TRACKSHOT_CACHE"); }

  // Returns null after recording the failure, so callers check the result before using it.
  std::unique_ptr<engine::font_atlas> open() {
    std::string error;
    auto a = engine::font_atlas::load(engine::font_atlas::default_font_file, &error);
    if (!a) ADD_FAILURE() << error;
    return a;
  }
  // Gives whichever entry the directory lists first, so it suits tests that have baked a single
  // page. The fonts folder must exist, or the iterator throws.
  fs::path entry() {
    for (const auto& e : fs::directory_iterator(dir.path() / "fonts")) return e.path();
    return {};
  }
};

// Reading takes the lines away, so a later call sees only what was logged after this one.
bool told_since_last_look(std::string_view text) {
  for (const auto& line : engine::log::take_since_last_read())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

void expect_same(const engine::glyph_page& a, const engine::glyph_page& b) {
  EXPECT_EQ(a.ascent, b.ascent);
  EXPECT_EQ(a.line_height, b.line_height);
  // Ends the comparison on a mismatch, since the loop indexes both lists by the first one's size.
  ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
    EXPECT_EQ(a.glyphs[i].uv.x, b.glyphs[i].uv.x) << i;
    EXPECT_EQ(a.glyphs[i].advance, b.glyphs[i].advance) << i;
    EXPECT_EQ(a.glyphs[i].size, b.glyphs[i].size) << i;
  }
  ASSERT_EQ(a.atlas->width(), b.atlas->width());
  EXPECT_TRUE(std::equal(a.atlas->pixels32().begin(), a.atlas->pixels32().end(), b.atlas->pixels32().begin()));
}

TEST_F(FontCache, APageReadBackIsThePageBaked) {
  auto first = open();
  if (!first) return;
  // The reference belongs to the first atlas, which therefore stays open until the comparison is
  // done.
  const engine::glyph_page& baked = first->page(40);
  ASSERT_FALSE(entry().empty()) << "the baked page is kept";
  const auto side = static_cast<std::uintmax_t>(baked.atlas->width());
  // The page is taken as square, so the file must hold less than a third of a byte per pixel.
  EXPECT_LT(fs::file_size(entry()), side * side / 3) << "the page's empty alpha is stored compactly";
  // A new atlas has no page in memory yet, so its page has to come from the cache or a new bake.
  auto second = open();
  expect_same(baked, second->page(40));
}

TEST_F(FontCache, ADamagedEntryIsIgnoredWithALogLineAndBakedAgain) {
  auto first = open();
  if (!first) return;
  const engine::glyph_page& baked = first->page(24);
  const fs::path file = entry();
  // Cuts the last 100 bytes off, so the entry is still there but incomplete.
  fs::resize_file(file, fs::file_size(file) - 100);
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();
  // Must bake again, give the same page, and replace the damaged entry.
  auto second = open();
  expect_same(baked, second->page(24));
  EXPECT_TRUE(told_since_last_look("glyph cache: ignoring"));
  // Reads the entry the second atlas wrote; the log was emptied by the check above, so an old line
  // cannot count here.
  auto third = open();
  expect_same(baked, third->page(24));
  EXPECT_FALSE(told_since_last_look("glyph cache: ignoring")) << "the entry was baked again";
}

}  // namespace
