/*
 * Checks a store of integer keys that is saved as readable text under a header with a body length
 * and a checksum. Tests set values, flush, and open the folder again to see what reached the disk;
 * others damage the files by hand and look at what is loaded, the warning, and what is kept aside.
 * A flush moves the previous save to the backup, so two flushes are needed before there is an
 * older generation to fall back on. The parser is also tested directly on text, with a checksum
 * worked out here independently. The last tests change environment variables and put them back.
 */
#include "platform/store/key_store.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <climits>
#include <fstream>
#include <sstream>

#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using engine::key_store;
using entry_list = std::vector<std::pair<std::string, std::int32_t>>;

// The file's checksum is the standard CRC-32, so tools outside the game can check it.
std::uint32_t reference_crc32(std::string_view bytes) {
  // The register starts with all bits set and is inverted at the end, as CRC-32 requires.
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is applied just when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string file_with_body(std::string_view body) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", reference_crc32(body));
  return "trackshot-keys 1 bytes=" + std::to_string(body.size()) + " crc32=" + crc + "\n" +
         std::string(body);
}

class KeyStoreTest : public ::testing::Test {
 protected:
  key_store open_clean() {
    // The starting text shows that open() clears the warning itself when there is nothing to
    // report.
    std::string warning = "not set";
    key_store store = key_store::open(dir(), &warning);
    EXPECT_EQ(warning, "");
    return store;
  }
  key_store open_with_warning(std::string& warning) { return key_store::open(dir(), &warning); }

  const fs::path& dir() const { return folder_.path(); }

  void write_raw(std::string_view name, std::string_view bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before the next step reads them.
    std::ofstream(dir() / name, std::ios::binary) << bytes;
  }
  std::string read_raw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> files_starting_with(std::string_view prefix) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir())) {
      std::string name = e.path().filename().string();
      if (name.starts_with(prefix)) names.push_back(name);
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Leaves keys.dat holding `newer` and keys.dat.bak holding `older`.
  void save_two_generations(const entry_list& older, const entry_list& newer) {
    // The first flush makes `older` the main file and the second moves it to the backup. Deleting
    // in between keeps keys found just in `older` out of the newer save.
    key_store store = open_clean();
    for (const auto& [k, v] : older) store.set_int(k, v);
    ASSERT_TRUE(store.flush());
    store.delete_all();
    for (const auto& [k, v] : newer) store.set_int(k, v);
    ASSERT_TRUE(store.flush());
  }

 private:
  trackshot_test::scratch_folder folder_;
};

TEST_F(KeyStoreTest, AFileWrittenByAnEarlierBuildStillLoadsAndIsWrittenTheSameWay) {
  // tests/fixtures/keys_v1/keys.dat was saved by the game before the checksum came from zlib.
  const fs::path earlier = fs::path(TRACKSHOT_SOURCE_DIR) / "tests/fixtures/keys_v1/keys.dat";
  const std::string bytes = read_raw(earlier);
  // A file that cannot be opened reads as empty, so this stops the test before a missing fixture
  // is taken for an empty store.
  ASSERT_FALSE(bytes.empty());
  write_raw(key_store::file_name, bytes);
  key_store store = open_clean();
  EXPECT_EQ(store.get_int("Coins"), 1234);
  EXPECT_EQ(store.get_int("Level Best"), 7);
  EXPECT_EQ(store.get_int("Negative"), INT32_MIN);
  // Writing the same values again gives the same bytes, checksum included.
  store.set_int("Coins", 0);
  // Setting a key to the value it already has changes nothing, so the detour through 0 is what
  // makes the store dirty and the flush write.
  store.set_int("Coins", 1234);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(read_raw(dir() / key_store::file_name), bytes);
}

TEST_F(KeyStoreTest, FreshFolderReadsDefaultsAndWritesNothingUntilSet) {
  key_store store = open_clean();
  EXPECT_EQ(store.get_int("Level"), 0);
  EXPECT_EQ(store.get_int("Level", 7), 7);
  EXPECT_FALSE(store.has("Level"));
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(fs::is_empty(dir()));

  // The value equals the default, yet the key now exists: a later default of 7 must not replace
  // the stored 0.
  store.set_int("Level", 0);
  EXPECT_TRUE(store.has("Level"));
  EXPECT_EQ(store.get_int("Level", 7), 0);
  EXPECT_TRUE(store.dirty());
}

TEST_F(KeyStoreTest, ValuesSurviveReopeningAndKeysAreCaseSensitive) {
  {
    key_store store = open_clean();
    store.set_int("Level", 3);
    store.set_int("level", 4);
    store.set_int("Cash", -500);
    store.set_int("Max", INT32_MAX);
    store.set_int("Min", INT32_MIN);
    store.set_int("Level", 5);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    store.set_int("Cash", -500);
    EXPECT_FALSE(store.dirty()) << "setting the value a key already has changes nothing";
  }
  key_store again = open_clean();
  // Keys are ordered by their bytes, which puts capitals first: "level" comes after "Min".
  EXPECT_EQ(
      again.entries(),
      (entry_list{
          {"Cash", -500}, {"Level", 5}, {"Max", INT32_MAX}, {"Min", INT32_MIN}, {"level", 4}}));
  EXPECT_NE(read_raw(dir() / "keys.dat").find("\nCash=-500\n"), std::string::npos)
      << "the file is meant to be readable text";
}

TEST_F(KeyStoreTest, UnflushedValuesAreNotOnDiskButAutoflushWritesEverySet) {
  key_store store = open_clean();
  store.set_int("Level", 1);
  // A second store on the same folder sees just what is on disk, not what the first one holds in
  // memory.
  EXPECT_FALSE(open_clean().has("Level"));

  // Turning autoflush on also writes what was already waiting, so Level reaches the disk without
  // another set.
  store.set_autoflush(true);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(open_clean().get_int("Level"), 1);
  store.set_int("Cash", 10);
  EXPECT_EQ(open_clean().get_int("Cash"), 10);
  store.delete_all();
  EXPECT_TRUE(open_clean().entries().empty());
}

TEST_F(KeyStoreTest, DeleteAllPersists) {
  {
    key_store store = open_clean();
    store.set_int("Level", 9);
    store.set_int("Randomisation", 1);
    ASSERT_TRUE(store.flush());
    store.delete_all();
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(store.get_int("Level"), 0);
    // Deleting has to count as a change; otherwise this flush would write nothing and the old
    // values would return on the next open.
    ASSERT_TRUE(store.flush());
  }
  EXPECT_TRUE(open_clean().entries().empty());
}

TEST_F(KeyStoreTest, KeysWithAnyBytesRoundTrip) {
  // The keys cover the separator, the escape character, line ends, control bytes and invalid
  // UTF-8, each of which could break a line of the file. The key with a zero byte needs its length
  // of 8 given, as it would otherwise end after "nul".
  const std::vector<std::string> keys = {
      "",
      "=",
      "a=b=c",
      "\\",
      "\\=",
      "ends in backslash\\",
      "\\n is not a newline",
      "line\nbreak",
      "\r\n",
      "tab\there",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f",
      " spaced  out ",
      "ключ",
      "日本語🙂",
      "\xff\xfe not UTF-8",
      "UnlockedHands10",
  };
  entry_list expected;
  {
    key_store store = open_clean();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Values count up from -3, so no two keys share one and a mix-up between keys would show.
      store.set_int(keys[i], static_cast<std::int32_t>(i) - 3);
      expected.emplace_back(keys[i], static_cast<std::int32_t>(i) - 3);
    }
    ASSERT_TRUE(store.flush());
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(open_clean().entries(), expected);
}

TEST(KeyStoreParse, RejectsBadFilesWithAReasonAndALine) {
  const std::string good = key_store::serialize({{"Cash", 120}, {"Level", 2}});
  std::string flipped = good;
  // The last byte is the line end and the one before it the 2 of "Level=2". Making it a 3 keeps
  // the length and the syntax right, so nothing but the checksum can notice.
  flipped[flipped.size() - 2] = '3';
  struct bad_case {
    std::string name, text, reason;
  };
  // The cases down to "changed byte" spoil the header or its match with the body. The later ones
  // have a correct header and a bad line: 2147483648, for example, is one more than a signed
  // 32-bit value can hold.
  const std::vector<bad_case> cases = {
      {"empty", "", "file is empty"},
      {"no header end", "trackshot-keys 1", "line 1: the header line has no line end"},
      {"foreign file", "{\"Level\": 2}\n", "line 1: not a key store file"},
      {"newer version", "trackshot-keys 2 bytes=0 crc32=00000000\n", "format version 2"},
      {"malformed header", "trackshot-keys 1 bytes=x crc32=00000000\n", "header is malformed"},
      {"truncated", good.substr(0, good.size() - 4), "(truncated)"},
      {"changed byte", flipped, "checksum mismatch"},
      {"word value", file_with_body("Cash=120\nLevel=two\n"), "line 3: value 'two'"},
      {"too large", file_with_body("Cash=2147483648\n"), "line 2: value '2147483648' is not a 32"},
      {"plus sign", file_with_body("Cash=+1\n"), "line 2: value '+1'"},
      {"empty value", file_with_body("Cash=\n"), "line 2: value ''"},
      {"no equals", file_with_body("Cash 120\n"), "line 2: no '=' between key and value"},
      {"duplicate", file_with_body("Cash=1\nCash=2\n"), "line 3: key 'Cash' appears twice"},
      {"bad escape", file_with_body("Ca\\qsh=1\n"), "line 2: unknown escape '\\q'"},
      {"short hex", file_with_body("\\x4=1\n"), "line 2: '\\x' in key"},
      {"no last line end", file_with_body("Cash=1\nLevel=2"), "line 3: the last line has no"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(key_store::parse(c.text, &error).has_value()) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": got \"" << error << "\"";
  }
}

TEST(KeyStoreParse, ChecksumIsStandardCrc32) {
  // This is the published check value of CRC-32 for these nine digits, so the reference is itself
  // tested before it is used to judge the store.
  ASSERT_EQ(reference_crc32("123456789"), 0xCBF43926u);
  const std::string text = file_with_body("Cash=120\nLevel=2\nsome\\=key=-1\n");
  // The expected text is written out by hand, which fixes the order of the keys and the escaping:
  // the "=" within a key gets a backslash, the one before the value does not.
  EXPECT_EQ(text, key_store::serialize({{"Cash", 120}, {"Level", 2}, {"some=key", -1}}));
  auto parsed = key_store::parse(text, nullptr);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->at("some=key"), -1);
}

TEST_F(KeyStoreTest, DamagedMainFileFallsBackToTheBackupAndIsKeptAside) {
  struct damage {
    std::string name;
    std::function<void(const fs::path&)> apply;
  };
  const std::vector<damage> damages = {
      {"truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"emptied", [](const fs::path& p) { fs::resize_file(p, 0); }},
      {"byte changed",
       [](const fs::path& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         // The file ends in "=2" and a line end, so three bytes back is the "=", and the line
         // becomes "Level72" at the same length.
         f.seekp(-3, std::ios::end);
         f.put('7');
       }},
      {"replaced by a folder",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    // The prefix also matches the backup and the files kept aside by the previous round, which
    // would upset the count of one below. A kept-aside entry may be a folder, hence remove_all.
    for (const auto& name : files_starting_with("keys.dat")) fs::remove_all(dir() / name);
    save_two_generations({{"Level", 1}}, {{"Level", 2}});
    d.apply(dir() / "keys.dat");
    // The bytes are taken before the store is opened, because opening moves the damaged file to
    // another name.
    const std::string damaged_bytes =
        fs::is_regular_file(dir() / "keys.dat") ? read_raw(dir() / "keys.dat") : "";

    std::string warning;
    key_store store = open_with_warning(warning);
    EXPECT_EQ(store.entries(), (entry_list{{"Level", 1}}));
    EXPECT_NE(warning.find((dir() / "keys.dat").string() + ": "), std::string::npos) << warning;
    EXPECT_NE(warning.find("loaded the backup " + (dir() / "keys.dat.bak").string()),
              std::string::npos)
        << warning;
    const auto aside = files_starting_with("keys.dat.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(warning.find("kept aside as " + (dir() / aside[0]).string()), std::string::npos);
    if (fs::is_regular_file(dir() / aside[0])) {
      EXPECT_EQ(read_raw(dir() / aside[0]), damaged_bytes);
    }

    store.set_int("Level", 3);
    ASSERT_TRUE(store.flush());
    // Opening without a warning shows that the new save has fully replaced the damaged one.
    EXPECT_EQ(open_clean().get_int("Level"), 3);
  }
}

TEST_F(KeyStoreTest, BothFilesDamagedAreKeptAsideAndTheStoreStartsFresh) {
  save_two_generations({{"Level", 1}}, {{"Level", 2}});
  // The header promises 9 bytes but "Level=2" and its line end make 8, so the length is what gives
  // the file away.
  write_raw("keys.dat", "trackshot-keys 1 bytes=9 crc32=00000000\nLevel=2\n");
  write_raw("keys.dat.bak", "garbage");

  std::string warning;
  key_store store = open_with_warning(warning);
  EXPECT_TRUE(store.entries().empty());
  EXPECT_NE(warning.find((dir() / "keys.dat").string() + ": the body has 8 bytes"),
            std::string::npos)
      << warning;
  EXPECT_NE(warning.find((dir() / "keys.dat.bak").string() + ": line 1: the header line"),
            std::string::npos)
      << warning;
  EXPECT_NE(warning.find("starting with no saved keys"), std::string::npos) << warning;
  EXPECT_EQ(store.load_warning(), warning);

  EXPECT_FALSE(fs::exists(dir() / "keys.dat"));
  EXPECT_FALSE(fs::exists(dir() / "keys.dat.bak"));
  const auto main_aside = files_starting_with("keys.dat.corrupt-");
  const auto backup_aside = files_starting_with("keys.dat.bak.corrupt-");
  ASSERT_EQ(main_aside.size(), 1u);
  ASSERT_EQ(backup_aside.size(), 1u);
  EXPECT_EQ(read_raw(dir() / backup_aside[0]), "garbage");

  store.set_int("Level", 4);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(open_clean().get_int("Level"), 4);
  // The flush after the recovery must leave the damaged backup as it was kept aside, under the
  // same name.
  EXPECT_EQ(files_starting_with("keys.dat.bak.corrupt-"), backup_aside) << "nothing overwritten";
}

TEST_F(KeyStoreTest, MissingMainFileLoadsTheBackupWithAWarning) {
  save_two_generations({{"Level", 1}}, {{"Level", 2}});
  fs::remove(dir() / "keys.dat");
  std::string warning;
  EXPECT_EQ(open_with_warning(warning).get_int("Level"), 1);
  EXPECT_NE(warning.find("keys.dat is missing; loaded the backup"), std::string::npos) << warning;
}

TEST_F(KeyStoreTest, LeftoverTempFilesFromACrashAreRemovedOnOpen) {
  save_two_generations({{"Level", 1}}, {{"Level", 2}});
  // The name is that of a save which never got as far as its rename. Opening removes it without a
  // warning and still loads the complete main file.
  write_raw("keys.dat.tmp-4242-7", "trackshot-keys 1 bytes=99");
  EXPECT_EQ(open_clean().get_int("Level"), 2);
  EXPECT_EQ(files_starting_with("keys"), (std::vector<std::string>{"keys.dat", "keys.dat.bak"}));
}

TEST_F(KeyStoreTest, WriteFailureIsReportedLoggedOnceAndRetried) {
  const fs::path folder = dir() / "data";
  key_store store = key_store::open(folder);
  std::vector<std::string> log;
  store.set_log([&](std::string line) { log.push_back(std::move(line)); });
  // The file goes in after the store was opened, so the trouble first appears when a flush needs
  // the folder.
  write_raw("data", "a file where the folder should be");

  store.set_int("Level", 6);
  std::string error;
  EXPECT_FALSE(store.flush(&error));
  EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
  EXPECT_EQ(store.last_error(), error);
  // A failed flush keeps the value in memory and the store dirty, which is what lets a later flush
  // try again.
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.get_int("Level"), 6);
  EXPECT_FALSE(store.flush());
  ASSERT_EQ(log.size(), 1u) << "a failure repeated every frame is logged once";
  EXPECT_NE(log[0].find(error), std::string::npos);

  fs::remove(folder);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(store.last_error(), "");
  EXPECT_FALSE(store.dirty());
  // The first success after a failure adds one line of its own, so the log shows both the start
  // and the end of the trouble.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].find("written again"), std::string::npos);
  EXPECT_EQ(key_store::open(folder).get_int("Level"), 6);
}

TEST_F(KeyStoreTest, FolderThatIsAFileLoadsEmptyAndFailsToWrite) {
  write_raw("data", "");
  std::string warning = "not set";
  key_store store = key_store::open(dir() / "data", &warning);
  // A path that cannot hold a save counts as having no saved keys, so opening gives no warning and
  // the fault appears on the first write.
  EXPECT_EQ(warning, "");
  store.set_autoflush(true);
  store.set_int("Cash", 1);
  EXPECT_NE(store.last_error().find("cannot create the folder " + (dir() / "data").string()),
            std::string::npos)
      << store.last_error();
  EXPECT_TRUE(store.dirty());
}

class KeyStoreDefaultFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // An optional keeps an unset variable apart from one set to empty text. The value is copied,
      // since the pointer from getenv may not outlast a later setenv.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    // The environment belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(KeyStoreDefaultFolder, FollowsXdgDataHomeElseHome) {
  struct env_case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  };
  // An absolute XDG_DATA_HOME is used as it is; unset, empty and relative values fall back to the
  // folder under HOME.
  const std::array<env_case, 4> cases = {{
      {"/data/me", "/data/me/trackshot"},
      {nullptr, "/home/me/.local/share/trackshot"},
      {"", "/home/me/.local/share/trackshot"},
      {"relative/dir", "/home/me/.local/share/trackshot"},
  }};
  ::setenv("HOME", "/home/me", 1);
  for (const auto& c : cases) {
    if (c.xdg) {
      ::setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(key_store::default_folder(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
