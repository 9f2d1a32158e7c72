// The key store is written at the end of every frame in which something was set, whether the
// scene runner or anything else drives the scene.

#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "scratch_folder.hpp"

namespace {

using engine::key_store;

// Sets "Coins" to the frame it ran in, on one chosen frame.
struct saver : engine::behaviour<saver> {
  static constexpr std::string_view component_name = "Saver";
  int on_frame_number = 3;
  int frames = 0;
  void on_frame() override {
    if (++frames == on_frame_number) scene_ref().keys().set_int("Coins", frames);
  }
};

std::int32_t on_disk(const std::filesystem::path& folder, std::string_view key) {
  return key_store::open(folder).get_int(key, -1);
}

TEST(KeyStoreFrameEnd, AValueSetDuringAFrameIsOnDiskWhenThatFrameEndsWithoutARunner) {
  trackshot_test::scratch_folder folder;
  key_store keys = key_store::open(folder.path());
  engine::scene_services services;
  services.keys = &keys;
  engine::scene s(services);
  s.create_object("Saver").add_component<saver>();
  s.start();
  for (int frame = 1; frame <= 2; ++frame) s.run_frame(0.02f);
  EXPECT_EQ(on_disk(folder.path(), "Coins"), -1);
  s.run_frame(0.02f);
  EXPECT_FALSE(keys.dirty());
  EXPECT_EQ(on_disk(folder.path(), "Coins"), 3);
}

TEST(KeyStoreFrameEnd, AValueSetBetweenFramesIsOnDiskAfterTheNextFrame) {
  trackshot_test::scratch_folder folder;
  key_store keys = key_store::open(folder.path());
  engine::scene_services services;
  services.keys = &keys;
  engine::scene s(services);
  s.start();
  keys.set_int("Level", 7);
  EXPECT_EQ(on_disk(folder.path(), "Level"), -1);
  s.run_frame(0.02f);
  EXPECT_EQ(on_disk(folder.path(), "Level"), 7);
}

}  // namespace
