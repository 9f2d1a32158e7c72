// The player's music and effects volumes: kept in the key store over a restart, given to the
// scene's sound every frame, a bad stored value played at full level with one log line, and
// the settings panel on the main menu that shows and sets them through a player's touches.
#include "core/SoundSettings.hpp"

#include <gtest/gtest.h>

#include "core/MusicPlayer.hpp"
#include "platform/app/scene_runner.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/store/scratch_folder.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "support/game_scene_run.hpp"

namespace {

using engine::sound_group;

struct levels {
  float music, effects;
};

// A scene as the game starts it on these keys: a music player with its source, one frame run.
levels heard_with(engine::key_store& keys) {
  // The output is declared before the scene that gets a pointer to it, so the scene is destroyed
  // first.
  engine::silent_audio_output out;
  engine::scene s{engine::scene_services{.keys = &keys, .audio = &out}};
  engine::game_object& music = s.create_object("Music");
  auto& source = music.add_component<engine::audio_source>();
  source.play_on_awake = false;
  music.add_component<trackshot::MusicPlayer>().Source = &source;
  s.start();
  s.run_frame(1.0f / 60);
  auto& audio = engine::audio_system::of(s);
  return {audio.group_volume(sound_group::music), audio.group_volume(sound_group::effects)};
}

TEST(SoundSettings, StoredVolumesAreHeardAfterARestart) {
  trackshot_test::scratch_folder dir;
  {
    // This store lives only inside the block and is gone before the same folder is opened again
    // below, so the second store has to find the volumes on disk.
    engine::key_store keys = engine::key_store::open(dir.path());
    const levels fresh = heard_with(keys);
    EXPECT_FLOAT_EQ(fresh.music, 1) << "never set: full";
    EXPECT_FLOAT_EQ(fresh.effects, 1);
    keys.set_int("MusicVolume", 30);
    // A stored 0 must stay apart from a key that was never set: the first is silence, the second
    // plays at full level.
    keys.set_int("EffectsVolume", 0);
    // A failed write stops the test here instead of showing up later as wrong volumes.
    ASSERT_TRUE(keys.flush());
  }
  engine::key_store again = engine::key_store::open(dir.path());
  const levels after = heard_with(again);
  EXPECT_FLOAT_EQ(after.music, 0.3f);
  EXPECT_FLOAT_EQ(after.effects, 0);
}

TEST(SoundSettings, AStoredValueOutOfRangePlaysAtFullLevelAndIsLoggedOnce) {
  engine::log::quiet_scope quiet;
  // -1 and 101 lie just outside the range of 0 to 100 on either side, and 1 << 30 lies far above
  // it.
  for (std::int32_t bad : {-1, 101, 1 << 30}) {
    SCOPED_TRACE(bad);
    (void)engine::log::take_since_last_read();
    engine::key_store keys = engine::key_store::in_memory();
    keys.set_int("MusicVolume", bad);
    keys.set_int("EffectsVolume", 40);
    // Both reads of the bad key go through this one reader, so a single log line shows that the
    // repeat was held back. Each value gets a new reader and a new store, so no pass depends on
    // the one before it.
    trackshot::sound_levels reader;
    EXPECT_FLOAT_EQ(reader.read(keys, trackshot::music_volume_key), 1);
    EXPECT_FLOAT_EQ(reader.read(keys, trackshot::music_volume_key), 1);
    // A bad music value must not touch its neighbour: 40 of 100 still reads as 0.4.
    EXPECT_FLOAT_EQ(reader.read(keys, trackshot::effects_volume_key), 0.4f);
    int told = 0;
    for (const auto& line : engine::log::take_since_last_read())
      if (line.text.find("the stored MusicVolume " + std::to_string(bad)) != std::string::npos) ++told;
    EXPECT_EQ(told, 1) << "one line per bad value, not one per frame";
    EXPECT_EQ(keys.get_int("MusicVolume"), bad) << "the stored value is left as it was";
  }
}

// The panel in the game scene, reached and used by touch.
struct SettingsPanel : ::testing::Test {
  test_support::game_scene_run game;
  // Not owned. A test that asks the game for its runner again must store the result here, because
  // the helpers below all go through this pointer.
  engine::scene_runner* runner = nullptr;

  void SetUp() override {
    // The helpers turn screen rectangles into touch points, so the size is fixed before the scene
    // is loaded and laid out.
    game.input().set_screen_size(720, 1280);
    runner = &game.runner();
    ASSERT_TRUE(runner->load().empty());
    step(3);
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) runner->step();
  }
  // Throws when the id is not found, so the test fails with the id in the message instead of
  // dereferencing null.
  engine::game_object& object(const char* id) {
    engine::game_object* o = runner->current().find_by_id(id);
    if (!o) throw std::runtime_error(std::string("no #") + id);
    return *o;
  }
  engine::vec2 centre(const char* id) {
    return object(id).get_component<engine::rect_layout>()->screen_rect().center();
  }
  // A finger down and up at a point.
  void tap(engine::vec2 at) {
    // Frames run after the press and again after the release, so the scene sees them as two
    // separate events and has handled both when tap() returns.
    game.input().inject_touch(0, engine::touch_phase::began, at);
    step(2);
    game.input().inject_touch(0, engine::touch_phase::ended, at);
    step(2);
  }
  // A touch at a share of a slider's length.
  void set_slider(const char* id, float share) {
    // The share is measured from the left edge: on a slider at x = 100 that is 400 wide, a share
    // of 0.25 touches x = 200.
    const engine::rect r = object(id).get_component<engine::rect_layout>()->screen_rect();
    tap({r.x + share * r.w, r.center().y});
  }
  // The current scene is looked up on each call, so after a reload this reads the new scene's
  // sound.
  float volume(sound_group g) { return engine::audio_system::of(runner->current()).group_volume(g); }
};

TEST_F(SettingsPanel, TheMenuButtonOpensItsSlidersSetTheStoredVolumesAndBackClosesIt) {
  EXPECT_FALSE(object("settings_panel").active_in_hierarchy());
  tap(centre("settings_button"));
  ASSERT_TRUE(object("settings_panel").active_in_hierarchy());
  EXPECT_EQ(object("music_value").get_component<engine::text_label>()->get_text(), "100");
  EXPECT_FALSE(game.keys().has("MusicVolume")) << "opening the panel stores nothing";

  set_slider("music_slider", 0.25f);
  set_slider("effects_slider", 0.75f);
  const std::int32_t music = game.keys().get_int("MusicVolume");
  const std::int32_t effects = game.keys().get_int("EffectsVolume");
  // A touch need not land on the exact step, so the stored number may be off by 3. The label and
  // the heard volume are then compared with the number really stored, and those must match it.
  EXPECT_NEAR(music, 25, 3);
  EXPECT_NEAR(effects, 75, 3);
  EXPECT_EQ(object("music_value").get_component<engine::text_label>()->get_text(), std::to_string(music));
  EXPECT_FLOAT_EQ(volume(sound_group::music), static_cast<float>(music) / 100) << "heard at once";
  EXPECT_FLOAT_EQ(volume(sound_group::effects), static_cast<float>(effects) / 100);

  tap(centre("settings_back_button"));
  EXPECT_FALSE(object("settings_panel").active_in_hierarchy());
  EXPECT_TRUE(object("main_menu").active_in_hierarchy());
}

TEST_F(SettingsPanel, ItOpensOnTheStoredLevelsAndAReloadKeepsThem) {
  game.keys().set_int("MusicVolume", 40);
  game.keys().set_int("EffectsVolume", 70);
  // SetUp has already loaded a scene without these keys, so the runner is taken again and loaded a
  // second time to start from the stored levels.
  runner = &game.runner();
  ASSERT_TRUE(runner->load().empty());
  step(3);
  // Checked before the panel is opened: the stored level is heard without the panel's help.
  EXPECT_FLOAT_EQ(volume(sound_group::music), 0.4f);
  tap(centre("settings_button"));
  // The slider works on the stored scale of 0 to 100, while the group volume above runs from 0 to
  // 1.
  EXPECT_FLOAT_EQ(object("music_slider").get_component<engine::slider>()->value(), 40);
  EXPECT_FLOAT_EQ(object("effects_slider").get_component<engine::slider>()->value(), 70);
  EXPECT_EQ(object("effects_value").get_component<engine::text_label>()->get_text(), "70");
}

}  // namespace
