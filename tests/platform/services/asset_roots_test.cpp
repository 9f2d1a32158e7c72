// The game's data is found through asset roots: given folders first, then the current folder,
// beside the executable and in its ../share/trackshot.

#include "platform/services/asset_roots.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/clip_library.hpp"
#include "tests/platform/store/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

TEST(AssetRoots, StandardOrderIsGivenFoldersThenHereThenBesideTheExecutableThenItsShare) {
  // The second argument is the path of the executable itself: its folder becomes one root, and
  // share/trackshot next to that folder becomes the last.
  const auto roots = engine::asset_roots::standard({"/opt/mod", "/opt/base"}, "/usr/games/bin/trackshot");
  const std::vector<fs::path> expected = {"/opt/mod", "/opt/base", ".", "/usr/games/bin",
                                          "/usr/games/share/trackshot"};
  EXPECT_EQ(roots.roots(), expected);
  // Without an executable path the two roots derived from it are left out, and the current folder
  // remains.
  EXPECT_EQ(engine::asset_roots::standard({}, {}).roots(), std::vector<fs::path>{"."});
}

TEST(AssetRoots, TheFirstRootHoldingAFileWinsAndAMissNamesTheRoots) {
  trackshot_test::scratch_folder a, b;
  fs::create_directories(b.path() / "scenes");
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the search.
  std::ofstream(b.path() / "scenes" / "game.scene.json") << "{}";
  engine::asset_roots roots({a.path(), b.path()});
  EXPECT_EQ(roots.find_file("scenes/game.scene.json"), b.path() / "scenes" / "game.scene.json");
  fs::create_directories(a.path() / "scenes");
  // The same file now exists in the earlier root too, and the same roots object must prefer it, so
  // the earlier answer may not be kept.
  std::ofstream(a.path() / "scenes" / "game.scene.json") << "{}";
  EXPECT_EQ(roots.find_file("scenes/game.scene.json"), a.path() / "scenes" / "game.scene.json");
  // A file that no root holds gives an empty result and not an exception.
  EXPECT_FALSE(roots.find_file("scenes/none.json"));
  EXPECT_EQ(roots.describe(), a.path().generic_string() + ", " + b.path().generic_string());
}

TEST(AssetRoots, SoundFilesAreFoundInAssetsAudioUnderTheRoots) {
  trackshot_test::scratch_folder root;
  fs::create_directories(root.path() / "assets" / "audio");
  // The file exists but can't be decoded, so the search succeeds and the loading fails; the error
  // must name this very file.
  std::ofstream(root.path() / "assets" / "audio" / "broken.wav") << "not audio";
  engine::asset_roots roots({root.path()});
  engine::clip_library library;
  std::string error;
  // The clip is asked for by bare name; the folder assets/audio and the .wav ending are supplied
  // by the library.
  EXPECT_EQ(library.find("broken", &error, &roots), nullptr);
  EXPECT_NE(error.find((root.path() / "assets/audio/broken.wav").generic_string()), std::string::npos) << error;
  library.clear();
  // No file has this name, so the error can only tell which folder was searched.
  EXPECT_EQ(library.find("nothing", &error, &roots), nullptr);
  EXPECT_NE(error.find((root.path() / "assets/audio").generic_string()), std::string::npos) << error;
}

}  // namespace
