// One game per save folder, and a new save folder made with its parents.

#include "platform/store/folder_lock.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/platform/store/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using engine::folder_lock;

TEST(FolderLock, ASecondHolderIsToldTheFolderIsBusyUntilTheFirstLetsGo) {
  trackshot_test::scratch_folder dir;
  const fs::path data = dir.path() / "new" / "deeper" / "saves";
  {
    const folder_lock first(data);
    ASSERT_EQ(first.status(), folder_lock::state::held) << first.message();
    EXPECT_TRUE(fs::is_directory(data)) << "the folder and its parents are made";
    // Both locks belong to the same process here, so a second holder must be refused even when it
    // is not another program.
    const folder_lock second(data);
    EXPECT_EQ(second.status(), folder_lock::state::busy);
    EXPECT_NE(second.message().find("another game is running on the save folder " + data.string()), std::string::npos)
        << second.message();
    EXPECT_NE(second.message().find("--data"), std::string::npos);
  }
  // The block above has destroyed both locks, so this one can succeed without the folder being
  // removed or remade.
  const folder_lock again(data);
  EXPECT_EQ(again.status(), folder_lock::state::held) << "the lock ends with its holder";
}

TEST(FolderLock, AFolderThatCannotBeMadeIsUnavailableNotBusy) {
  trackshot_test::scratch_folder dir;
  // A plain file in the place of a parent makes the folder below it impossible to create, which
  // must not be mistaken for another holder.
  std::ofstream(dir.path() / "file") << "x";
  const folder_lock lock(dir.path() / "file" / "saves");
  EXPECT_EQ(lock.status(), folder_lock::state::unavailable);
  EXPECT_NE(lock.message().find("cannot create the folder"), std::string::npos) << lock.message();
  std::string error;
  // Here the file is the target itself rather than its parent, and the reason given names that
  // case.
  EXPECT_FALSE(engine::create_folder_durably(dir.path() / "file", &error));
  EXPECT_NE(error.find("a file of that name is in the way"), std::string::npos) << error;
  EXPECT_TRUE(engine::create_folder_durably(dir.path() / "a" / "b", &error)) << error;
  EXPECT_TRUE(engine::create_folder_durably(dir.path() / "a" / "b", &error)) << "an existing folder is fine";
}

}  // namespace
