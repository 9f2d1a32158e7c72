// The player is told on screen, once, when the save could not be read or cannot be written,
// and the game goes on.

#include "app/save_notice.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/diag/log.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "tests/platform/store/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using trackshot::save_notice;

// Both tests spoil a scratch folder, open a key store on it and call the notice's after_frame by
// hand, then count the scene objects that bear the banner's name. The notice learns of trouble
// from the key store, so a flush has to come before the after_frame call that is to report it.
int notices(const engine::scene& s) {
  int n = 0;
  s.for_each_object([&](engine::game_object& o) { n += o.name() == save_notice::object_name; });
  return n;
}

TEST(SaveNotice, ADamagedSaveWithoutBackupIsToldOnceWithWhereItWasKept) {
  trackshot_test::scratch_folder dir;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // store opens.
  std::ofstream(dir.path() / "keys.dat") << "not a save";
  engine::log::quiet_scope quiet;
  engine::key_store keys = engine::key_store::open(dir.path());
  ASSERT_TRUE(keys.lost_saved_values());
  engine::scene s;
  save_notice notice(keys);
  notice.after_frame(s);
  EXPECT_EQ(notices(s), 1);
  EXPECT_NE(notice.last_text().find("could not be read"), std::string::npos) << notice.last_text();
  ASSERT_EQ(keys.kept_aside().size(), 1u);
  EXPECT_NE(notice.last_text().find("kept as " + keys.kept_aside()[0].string()), std::string::npos)
      << notice.last_text();
  EXPECT_TRUE(fs::exists(keys.kept_aside()[0]));
  notice.after_frame(s);
  EXPECT_EQ(notices(s), 1) << "told once";
  s.run_frame(save_notice::shown_seconds + 1);
  s.run_frame(0.1f);
  EXPECT_EQ(notices(s), 0) << "the banner goes after a while";
}

TEST(SaveNotice, ASaveThatCannotBeWrittenIsToldAndToldAgainAfterItWorkedOnce) {
  trackshot_test::scratch_folder dir;
  std::ofstream(dir.path() / "blocker") << "a file where the folder should be";
  engine::log::quiet_scope quiet;
  // The store's folder path is an ordinary file, so the folder cannot be made and flush fails;
  // opening it alone gives no notice.
  engine::key_store keys = engine::key_store::open(dir.path() / "blocker");
  engine::scene s;
  save_notice notice(keys);
  notice.after_frame(s);
  EXPECT_EQ(notices(s), 0) << "nothing to tell yet";
  keys.set_int("Level", 2);
  EXPECT_FALSE(keys.flush());
  notice.after_frame(s);
  EXPECT_EQ(notices(s), 1);
  EXPECT_NE(notice.last_text().find("cannot be saved"), std::string::npos) << notice.last_text();
  EXPECT_FALSE(keys.flush()) << "a later save retries";
  notice.after_frame(s);
  EXPECT_EQ(notices(s), 1) << "the same failure is told once";

  fs::remove(dir.path() / "blocker");
  EXPECT_TRUE(keys.flush()) << "the retry succeeds once the folder can be made";
  EXPECT_EQ(engine::key_store::open(dir.path() / "blocker").get_int("Level"), 2) << "nothing was lost";
  // The notice has to see the success between the two failures, or the second would count as the
  // one already told.
  notice.after_frame(s);
  // The successful flush made a folder at this path, so it is removed with its contents before a
  // file can take its place.
  fs::remove_all(dir.path() / "blocker");
  std::ofstream(dir.path() / "blocker") << "in the way again";
  keys.set_int("Level", 3);
  EXPECT_FALSE(keys.flush());
  notice.after_frame(s);
  // No frame of the scene has run in this test, so the first banner has not expired and the new
  // one makes two.
  EXPECT_EQ(notices(s), 2) << "a new failure after a success is told again";
}

}  // namespace
