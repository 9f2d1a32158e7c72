/*
 * Drives audio sources through whole scene frames and checks both what the source reports and what
 * a silent output recorded. Time passes only when a test runs frames, so the moment a clip ends
 * can be counted exactly. The fixture's scene takes its clips from the shared library, which is
 * filled once for the suite. The tests outside the fixture build their own scenes to cover
 * listeners, scenes without an output and separate clip libraries.
 */
#include "platform/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/diag/log.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/clip_library.hpp"
#include "platform/audio/silent_audio_output.hpp"
#include "platform/scene/scene.hpp"

using engine::audio_source;
using engine::silent_audio_output;
using state = silent_audio_output::voice_state;

namespace {

constexpr float frame_dt = 0.25f;  // exact in binary, so clip ends fall on frame boundaries

// Clips of known length, 100 samples per second.
void put_clip(const std::string& name, float seconds) {
  // The shared library outlives each test, so the clips stay available to later ones. At 100
  // samples per second, half a second becomes 50 samples.
  engine::clip_library::shared().put(
      name, std::make_shared<const engine::audio_clip>(
                name, std::vector<float>(static_cast<std::size_t>(seconds * 100), 0.5f), 100));
}

// The order of the members matters: the scene holds a pointer to out, so out is made before it and
// destroyed after it. speaker and src refer to objects owned by the scene.
struct AudioSource : ::testing::Test {
  silent_audio_output out;
  engine::scene s{engine::scene_services{.audio = &out}};
  engine::game_object& speaker = s.create_object("Speaker");
  audio_source& src = speaker.add_component<audio_source>();

  static void SetUpTestSuite() {
    put_clip("test one second", 1.0f);
    put_clip("test half second", 0.5f);
    put_clip("test two seconds", 2.0f);
  }
  AudioSource() {
    // Set before the scene starts, since play on awake would otherwise add an entry to out.plays()
    // ahead of the test's own.
    src.play_on_awake = false;
    src.clip = "test one second";
    s.start();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(frame_dt);
  }
};

}  // namespace

TEST_F(AudioSource, PlaysForTheClipLengthInGameTimeStretchedByPitchAndTimeScale) {
  struct row {
    float pitch;
    float time_scale;
    int frames_playing;  // frames of 0.25 s after which it still plays; the next one ends it
  };
  // A frame moves the clip on by 0.25 s * pitch * time scale. At pitch 2 that is 0.5 s, so the
  // one-second clip ends on the second frame; at pitch 0.5 it ends on the eighth.
  for (row r : {row{1, 1, 3}, row{2, 1, 1}, row{0.5f, 1, 7}, row{1, 0.5f, 7}}) {
    SCOPED_TRACE(testing::Message() << "pitch " << r.pitch << " time scale " << r.time_scale);
    s.clock().set_time_scale(r.time_scale);
    src.pitch = r.pitch;
    src.play();
    EXPECT_TRUE(src.is_playing());
    frames(r.frames_playing);
    EXPECT_TRUE(src.is_playing());
    frames(1);
    EXPECT_FALSE(src.is_playing());
    EXPECT_EQ(out.plays().back().state, state::finished) << "the output was told at frame end";
  }
}

TEST_F(AudioSource, PausedGameHoldsTheClip) {
  src.play();
  s.clock().set_time_scale(0);
  // Twenty frames are 5 s of frame time, far more than the clip's one second, but at time scale 0
  // none of it counts.
  frames(20);
  EXPECT_TRUE(src.is_playing());
}

TEST_F(AudioSource, OneShotsPlayAlongsideTheClipAndEachOther) {
  src.play();
  // Gives the clip a head start of 0.25 s, so the half-second shot ends at 0.75, before the clip
  // does.
  frames(1);
  src.play_one_shot("test half second", 0.5f);
  src.play_one_shot("test two seconds");
  EXPECT_TRUE(src.is_playing()) << "a one-shot does not cut the clip";
  EXPECT_EQ(src.one_shots_playing(), 2);
  EXPECT_EQ(out.playing_count(), 3);

  frames(2);  // t = 0.75: the half-second shot is over
  EXPECT_EQ(src.one_shots_playing(), 1);
  EXPECT_TRUE(src.is_playing());
  frames(1);  // t = 1: the clip is over, the long shot goes on
  EXPECT_FALSE(src.is_playing());
  EXPECT_EQ(src.one_shots_playing(), 1);

  // Entries stay in the order they were played, finished ones included, so index 1 is the
  // half-second shot.
  ASSERT_EQ(out.plays().size(), 3u);
  EXPECT_FLOAT_EQ(out.plays()[1].volume, 0.5f) << "one-shot volume scales the source volume";
  EXPECT_EQ(out.plays()[1].source, "/Speaker");
}

TEST_F(AudioSource, PlayRestartsTheClipAndStopEndsEverything) {
  src.play();
  frames(2);
  src.play();  // restarts from the start: a full second from now
  ASSERT_EQ(out.plays().size(), 2u);
  EXPECT_EQ(out.plays()[0].state, state::stopped);
  frames(3);
  EXPECT_TRUE(src.is_playing());
  // Counted from the restart: 3 * 0.25 = 0.75. Without it, five frames would have passed and the
  // clip would be over.
  EXPECT_FLOAT_EQ(src.time(), 0.75f);

  src.play_one_shot("test two seconds");
  src.stop();
  EXPECT_FALSE(src.is_playing());
  EXPECT_EQ(src.one_shots_playing(), 0);
  EXPECT_EQ(out.playing_count(), 0);
}

TEST_F(AudioSource, LoopPlaysUntilStoppedAndWrapsItsTime) {
  src.loop = true;
  src.play();
  frames(9);
  EXPECT_TRUE(src.is_playing());
  // Nine frames make 2.25 s, which is two full rounds of the one-second clip and 0.25 s into the
  // third.
  EXPECT_FLOAT_EQ(src.time(), 0.25f);
  EXPECT_TRUE(out.plays().back().loop);
  src.stop();
  EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioSource, DisablingOrDeactivatingStopsAndPlayOnAwakePlaysOnEnable) {
  src.loop = true;
  src.play();
  src.set_enabled(false);
  EXPECT_FALSE(src.is_playing());
  EXPECT_EQ(out.playing_count(), 0);

  src.play();  // a disabled source does not play
  EXPECT_FALSE(src.is_playing());

  // Enabling the component and activating its object both count as waking, so with this flag set
  // each of them starts the clip again without a call to play.
  src.play_on_awake = true;
  src.set_enabled(true);
  EXPECT_TRUE(src.is_playing());
  speaker.set_active(false);
  EXPECT_EQ(out.playing_count(), 0);
  speaker.set_active(true);
  EXPECT_TRUE(src.is_playing());

  // The loop is playing again at this point, so destroying its object has to end the voice by the
  // close of the next frame. speaker and src must not be used after that.
  s.destroy(speaker);
  frames(1);
  EXPECT_EQ(out.playing_count(), 0);
}

TEST_F(AudioSource, UnknownClipPlaysNothingAndIsReportedOnce) {
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();  // drops what came before
  src.clip = "no such clip here";
  src.play();
  // The second call would double the note if each failed play were reported.
  src.play();
  EXPECT_FALSE(src.is_playing());
  EXPECT_TRUE(out.plays().empty());
  int notes = 0;
  // Only lines with the quoted clip name count, so unrelated log output cannot change the result.
  for (const auto& line : engine::log::take_since_last_read())
    if (line.text.find("'no such clip here'") != std::string::npos) {
      ++notes;
      EXPECT_NE(line.text.find("/Speaker"), std::string::npos) << line.text;
    }
  EXPECT_EQ(notes, 1);
}

TEST_F(AudioSource, TemplateCopiesKeepSettingsButNotWhatPlays) {
  src.loop = true;
  src.volume = 0.3f;
  // The source is playing when it is copied, so a copy that took over the voice would report
  // playing and could cut the original's sound.
  src.play();
  auto& copy = s.instantiate(speaker);
  auto c = copy.get_component<audio_source>();
  EXPECT_FLOAT_EQ(c->volume, 0.3f);
  EXPECT_FALSE(c->is_playing());
  c->stop();
  EXPECT_TRUE(src.is_playing()) << "stopping the copy must not stop the original";
}

TEST(AudioListener, TheOutputIsMutedWhileNoListenerIsEnabled) {
  silent_audio_output out;
  engine::scene s{engine::scene_services{.audio = &out}};
  auto& cam = s.create_object("Camera");
  auto& ears = cam.add_component<engine::audio_listener>();
  s.start();
  EXPECT_FLOAT_EQ(out.master_volume(), 1);
  ears.set_enabled(false);
  EXPECT_FLOAT_EQ(out.master_volume(), 0);
  // The first listener is still disabled, so the sound returns through the new one alone, and
  // without a frame being run.
  auto& gun_cam = s.create_object("Gun camera");
  gun_cam.add_component<engine::audio_listener>();
  EXPECT_FLOAT_EQ(out.master_volume(), 1);
}

TEST(AudioSystem, ASceneWithoutAnOutputRecordsIntoItsOwnAndStopsAllWhenItEnds) {
  silent_audio_output out;
  {
    // The scene lives in an inner block while out outlives it, so the recorded voices can still be
    // read once the scene is gone.
    engine::scene s{engine::scene_services{.audio = &out}};
    auto& o = s.create_object("Rotor");
    auto& a = o.add_component<audio_source>();
    a.clip = "rotor";
    a.loop = true;
    s.start();
    EXPECT_EQ(out.playing_count(), 1) << "play on awake";
  }
  EXPECT_EQ(out.playing_count(), 0) << "a reloaded scene starts silent";

  engine::scene bare;
  auto& o = bare.create_object("Gun");
  auto& a = o.add_component<audio_source>();
  a.play_on_awake = false;
  bare.start();
  a.play_one_shot("shot");
  // The cast shows that a scene given no output makes do with a silent one, whose records can be
  // read like those of an output passed in.
  auto* own = dynamic_cast<silent_audio_output*>(&engine::audio_system::of(bare).output());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->play_count("shot"), 1);
}

TEST(AudioSourceClips, EachSceneFindsClipsInTheLibraryItsServicesName) {
  silent_audio_output out;
  engine::clip_library mine;
  mine.put("jingle", std::make_shared<const engine::audio_clip>("jingle", std::vector<float>(50, 0.5f), 100));
  engine::scene with_library{engine::scene_services{.audio = &out, .clips = &mine}};
  engine::scene without{engine::scene_services{.audio = &out}};
  struct row {
    // A reference, so copying a row in the loop still leads to the same scene.
    engine::scene& s;
    bool plays;
  };
  for (row c : {row{with_library, true}, row{without, false}}) {
    auto& src = c.s.create_object("Speaker").add_component<audio_source>();
    src.play_on_awake = false;
    src.clip = "jingle";
    c.s.start();
    engine::log::quiet_scope quiet;
    src.play();
    EXPECT_EQ(src.is_playing(), c.plays);
  }
}

TEST_F(AudioSource, EachPlayNamesTheSourceByItsPathAtThatMoment) {
  engine::game_object& room = s.create_object("Room");
  src.play();
  speaker.set_name("Radio");
  src.play();
  speaker.get_transform().set_parent(&room.get_transform());
  src.play();
  room.set_name("Hall");
  src.play();
  // A second child called Radio makes the plain path ambiguous, so from here on the speaker's path
  // carries its index among those of the same name.
  s.create_object("Radio", &room);
  src.play();

  std::vector<std::string> sources;
  // Each play was recorded as a new entry, and the earlier ones keep the path they were given
  // despite the later renames and the move.
  for (const auto& p : out.plays()) sources.push_back(p.source);
  EXPECT_EQ(sources, (std::vector<std::string>{"/Speaker", "/Radio", "/Room/Radio", "/Hall/Radio",
                                               "/Hall/Radio[0]"}));
}
