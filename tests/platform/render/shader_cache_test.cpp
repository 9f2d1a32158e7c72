// The shader cache's files: a binary stored for a driver and a pair of sources comes back for
// exactly that key, and a file that is damaged, cut short or made for another key is ignored
// with a log line, so a start-up links afresh rather than feeding the driver garbage.
#include "platform/render/shader_cache.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/diag/log.hpp"
#include "platform/store/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Gives the same 300 bytes on each call, so tests can compare against a fresh one. The values wrap
// at 256 (i = 37 gives 259, stored as 3).
engine::program_binary some_binary() {
  engine::program_binary b;
  b.format = 0x8741;
  for (int i = 0; i < 300; ++i) b.bytes.push_back(static_cast<std::uint8_t>(i * 7));
  return b;
}

// Returns the first entry found, so the folder must hold just one file for the answer to be
// certain; an empty folder gives an empty path.
fs::path only_file(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder)) return e.path();
  return {};
}

TEST(ShaderCache, AStoredBinaryComesBackForItsDriverAndSourcesOnly) {
  trackshot_test::scratch_folder dir;
  // The test does not create this subfolder, so storing has to work when it is not there yet.
  engine::shader_cache cache(dir.path() / "shaders");
  const std::string key = engine::shader_cache::key("Mesa|llvmpipe|4.5", "void main(){}", "out vec4 c;");
  EXPECT_FALSE(cache.load(key)) << "nothing stored yet";
  cache.store(key, some_binary());
  const auto back = cache.load(key);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format, 0x8741u);
  EXPECT_EQ(back->bytes, some_binary().bytes);
  // Each key differs from the stored one in a single character, first in the driver text and then
  // in a shader source, where even an added space must miss.
  for (const std::string& other :
       {engine::shader_cache::key("Mesa|llvmpipe|4.6", "void main(){}", "out vec4 c;"),
        engine::shader_cache::key("Mesa|llvmpipe|4.5", "void main(){ }", "out vec4 c;")})
    EXPECT_FALSE(cache.load(other)) << "another driver or an edited shader misses";
  cache.forget(key);
  EXPECT_FALSE(cache.load(key));
}

TEST(ShaderCache, ADamagedFileIsIgnoredWithALogLineAndReplacedByTheNextStore) {
  // One way to spoil a stored file: apply edits its bytes in place, and said is the part of the
  // log line that the load must then produce.
  struct damage {
    const char* what;
    void (*apply)(std::string&);
    const char* said;
  };
  // The cases depend on the file's layout: the middle byte must fall in data that the checksum
  // covers, and byte 20 in the part that ties the file to its key. The last edit picks between two
  // letters so that the byte does change. If the layout changes, check these offsets again.
  const std::vector<damage> cases = {
      {"cut short", [](std::string& d) { d.resize(d.size() / 2); }, "does not match its header"},
      {"a flipped byte", [](std::string& d) { d[d.size() / 2] ^= 0x20; }, "checksum"},
      {"not ours", [](std::string& d) { d = "hello"; }, "not a cache entry"},
      {"another key's file", [](std::string& d) { d[20] = d[20] == 'a' ? 'b' : 'a'; }, "made for something else"},
  };
  const std::string key = engine::shader_cache::key("driver", "vs", "fs");
  for (const damage& c : cases) {
    SCOPED_TRACE(c.what);
    trackshot_test::scratch_folder dir;
    engine::shader_cache cache(dir.path());
    cache.store(key, some_binary());
    // The cache chooses the file name itself, so the test finds it by listing the folder.
    const fs::path file = only_file(dir.path());
    std::string data;
    {
      std::ifstream in(file, std::ios::binary);
      data.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.apply(data);
    // The temporary stream closes at the end of this statement, so the spoiled bytes are in the
    // file before the load below.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << data;
    // Quiet while the expected complaint is logged. The read that follows drops earlier lines, so
    // a match in the log must come from this case.
    engine::log::quiet_scope quiet;
    (void)engine::log::take_since_last_read();
    EXPECT_FALSE(cache.load(key));
    EXPECT_TRUE(engine::log::contains(c.said));
    cache.store(key, some_binary());
    EXPECT_TRUE(cache.load(key)) << "the next link's binary takes the file's place";
  }
}

TEST(ShaderCache, AFolderThatCannotBeWrittenKeepsNothingAndSaysSo) {
  trackshot_test::scratch_folder dir;
  // An ordinary file stands where a folder is needed, so the write fails even for a user whose
  // rights would get past a read-only folder.
  std::ofstream(dir.path() / "a file") << "x";
  engine::shader_cache cache(dir.path() / "a file" / "shaders");
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();
  // The call gives no result to check, so the failure shows in the log and in the miss that
  // follows.
  cache.store("k", some_binary());
  EXPECT_TRUE(engine::log::contains("shader cache: cannot write"));
  EXPECT_FALSE(cache.load("k"));
}

}  // namespace
