// Cache entries and their run-length coding: any body comes back byte for byte, a mostly empty
// one is stored in a fraction of its size, and an entry whose coding is broken, or that an
// older build wrote, reads as absent with the reason rather than as garbage.
#include "platform/store/cache_file.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/store/cache_file_coding.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// A glyph page's alpha: empty but for a few small antialiased blobs.
std::string sparse_page(std::size_t side) {
  std::string page(side * side, '\0');
  // A fixed seed gives the same page on every run, so the size limits checked on it cannot fail by
  // chance.
  std::mt19937 rng(7);
  for (int blob = 0; blob < 40; ++blob) {
    // The remainder keeps a 12 by 12 blob inside the page: for a side of 256 the largest start is
    // 243 and the last column 254. The side must be greater than 12.
    const std::size_t x0 = rng() % (side - 12), y0 = rng() % (side - 12);
    for (std::size_t y = 0; y < 12; ++y)
      for (std::size_t x = 0; x < 12; ++x) page[(y0 + y) * side + x0 + x] = static_cast<char>(rng() % 256);
  }
  return page;
}

std::string noise(std::size_t n) {
  std::mt19937 rng(3);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() % 256);
  return s;
}

TEST(CacheFileCoding, EveryKindOfBodyComesBackAsItWas) {
  struct body_case {
    const char* what;
    std::string raw;
  };
  // The lengths sit on either side of the coding's limits: 3 is the shortest run, 129 the longest
  // with a one-byte length code, and 128 the most bytes one copied piece holds. A run of 330 is
  // stored as 200 past 130, and 200 needs two bytes at seven bits each.
  const std::vector<body_case> cases = {
      {"empty", ""},
      {"one byte", "x"},
      {"a run too short to code", "aab"},
      {"the shortest run", "aaa"},
      {"the longest short run and one past it", std::string(129, 'q') + "-" + std::string(130, 'q')},
      {"a run needing a two-byte length", std::string(130 + 200, '\xff')},
      {"a run of a million zeros", std::string(1 << 20, '\0')},
      {"a literal of exactly 128 and of 129", noise(128) + std::string(5, 'z') + noise(129)},
      {"noise", noise(5000)},
      {"runs and noise mixed", sparse_page(256)},
  };
  for (const body_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string coded = engine::pack_runs(c.raw);
    std::string why;
    const auto back = engine::unpack_runs(coded, c.raw.size(), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, c.raw);
    // Copied bytes cost one extra byte for each piece of up to 128, so 5000 bytes of noise may
    // take 40 more, which is exactly what the limit allows.
    EXPECT_LE(coded.size(), c.raw.size() + c.raw.size() / 128 + 1) << "never grows by more than a byte in 128";
  }
  EXPECT_LT(engine::pack_runs(std::string(1 << 20, '\0')).size(), 16u);
}

TEST(CacheFileCoding, ABrokenCodingIsRefusedWithWhereItBreaks) {
  struct broken_case {
    const char* what;
    std::string coded;
    std::size_t raw_size;
    const char* said;
  };
  // The literals are split after each escape because a hex escape takes in every hex digit that
  // follows: "\x04ab" would be a single escape. A first byte of 0x04 announces five copied bytes,
  // 0x80 a run of 3, 0x90 a run of 19, and 0xff a run of 130 plus the length after it, so 0x7f
  // there makes 257, past the 200 allowed.
  const std::vector<broken_case> cases = {
      {"copied bytes cut short", std::string("\x04" "ab", 3), 5, "at byte 0: a piece of copied bytes is cut short"},
      {"a run with no byte", std::string("\x01" "ab" "\x80", 4), 5, "at byte 3: a run has no byte to repeat"},
      {"a long run's length cut short", std::string("\xff\x85", 2), 500, "a run's length is cut short"},
      {"a run's length that never ends", std::string("\xff\x80\x80\x80\x80\x80\x80\x80\x01" "a", 10), 500,
       "a run's length is too long"},
      {"more than the entry holds", std::string("\x90" "a", 2), 4, "more bytes than the entry holds"},
      {"a long run past the entry", std::string("\xff\x7f" "a", 3), 200, "more bytes than the entry holds"},
      {"fewer than the entry holds", std::string("\x80" "a", 2), 4, "gives 3 bytes, not 4"},
  };
  for (const broken_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(engine::unpack_runs(c.coded, c.raw_size, &why));
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
  }
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CacheFile, AMostlyEmptyBodyIsStoredSmallAndReadBackWhole) {
  trackshot_test::scratch_folder dir;
  const fs::path file = engine::cache_entry_path(dir.path(), "page");
  const std::string page = sparse_page(512);
  std::string why;
  ASSERT_TRUE(engine::write_cache_entry(file, "page", page, &why)) << why;
  // The blobs cover at most 40 times 144, or 5760, of the 262144 bytes, so a twentieth, 13107,
  // leaves room for the run codes around them.
  EXPECT_LT(fs::file_size(file), page.size() / 20);
  const auto back = engine::read_cache_entry(file, "page", &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, page);
}

// Rewrites the entry's coded body and its checksum, as a fault in the coder itself would leave
// it: every check of the file passes and only the coding can tell.
void rewrite_body(const fs::path& file, std::string_view body) {
  std::string data = read_file(file);
  // The eight hex digits at this offset hold the length of the coded body. They are replaced, the
  // eight characters after them are kept, and the new body takes the place of what followed, old
  // checksum included.
  constexpr std::size_t head = 18 + 16 + 8;
  char length[9];
  std::snprintf(length, sizeof length, "%08zx", body.size());
  data = data.substr(0, head) + length + data.substr(head + 8, 8) + std::string(body);
  std::uint64_t h = 1469598103934665603ull;
  // The loop must read unsigned bytes, since a signed 0x80 would extend to a different 64-bit
  // value. The constants have to agree with the cache's own checksum, or the read would stop there
  // and never reach the coding.
  for (unsigned char c : data) h = (h ^ c) * 1099511628211ull;
  char sum[17];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(h));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << data << sum;
}

TEST(CacheFile, AnEntryThatCannotBeReadReadsAsAbsentWithTheReason) {
  struct fault {
    const char* what;
    void (*apply)(const fs::path&);
    const char* said;
  };
  // In the first fault 0x80 repeats the byte 3 times where 1000 were stored. In the second 0x7f
  // announces 128 copied bytes but 3 follow.
  const std::vector<fault> cases = {
      {"a coding that gives too few bytes", [](const fs::path& f) { rewrite_body(f, std::string("\x80" "a", 2)); },
       "its coding gives 3 bytes, not 1000"},
      {"a coding cut short", [](const fs::path& f) { rewrite_body(f, std::string("\x7f" "abc", 4)); },
       "its coding is broken at byte 0"},
      {"an entry of the format before coding",
       [](const fs::path& f) {
         std::string data = read_file(f);
         // The checksum is left as it was, so the expected message also shows that the format
         // version is judged before the checksum.
         data[16] = '1';
         std::ofstream(f, std::ios::binary | std::ios::trunc) << data;
       },
       "written in another version of the cache's format"},
  };
  for (const fault& c : cases) {
    SCOPED_TRACE(c.what);
    trackshot_test::scratch_folder dir;
    const fs::path file = engine::cache_entry_path(dir.path(), "k");
    std::string why;
    ASSERT_TRUE(engine::write_cache_entry(file, "k", std::string(1000, 'a'), &why)) << why;
    c.apply(file);
    // Clearing the text makes sure that the reason checked below comes from the read and not from
    // the write.
    why.clear();
    EXPECT_FALSE(engine::read_cache_entry(file, "k", &why));
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
  }
}

}  // namespace
