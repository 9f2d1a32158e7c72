/*
 * Adds voices to a mixer, pulls blocks of frames from it and compares them with sums worked out by
 * hand. Each call to mix moves the voices on, so the order of the calls in a test decides which
 * samples the next block holds. The last test sends a synthesized clip through SDL's own output
 * into a file and looks for sound in what was written.
 */
#include "platform/audio/audio_mixer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/audio/clip_synth.hpp"
#include "platform/audio/sdl_audio_output.hpp"

using engine::audio_clip;
using engine::audio_mixer;
using engine::sound_play;

namespace {

engine::clip_ptr ramp(int rate, std::vector<float> samples) {
  return std::make_shared<const audio_clip>("ramp", std::move(samples), rate);
}

// The buffer is interleaved, one float per channel for each frame. Successive calls continue where
// the last one left off.
std::vector<float> mix(audio_mixer& m, std::size_t frames) {
  std::vector<float> out(frames * static_cast<std::size_t>(m.channels()), 0.0f);
  m.mix(out);
  return out;
}

}  // namespace

TEST(AudioMixer, SpreadsMonoToEveryChannelAtTheVoiceAndMasterGain) {
  audio_mixer m(100, 2);
  // The gains multiply: 0.5 * 0.5 * 0.5 = 0.125 for the first sample and 0.0625 for the second.
  // The third frame lies past the end of the clip and stays silent.
  m.add(1, {ramp(100, {0.5f, 0.25f}), 0.5f});
  m.set_master_volume(0.5f);
  EXPECT_EQ(mix(m, 3), (std::vector<float>{0.125f, 0.125f, 0.0625f, 0.0625f, 0, 0}));
  EXPECT_EQ(m.voice_count(), 0u) << "a voice that ran out is dropped";
}

TEST(AudioMixer, ResamplesByRateAndPitchWithLinearInterpolation) {
  struct row {
    int clip_rate;
    float pitch;
    std::vector<float> expected;  // mono device frames at rate 100
  };
  const std::vector<row> rows = {
      {50,
       1,
       {0, 0.25f, 0.5f, 0.75f, 1, 0.75f}},  // half the rate: each clip sample spans two frames
      {100, 2, {0, 1, 0, 0}},               // twice as fast: every other sample, then done
      {100, 0.5f, {0, 0.25f, 0.5f, 0.75f, 1, 0.75f}},
      {200, 1, {0, 1, 0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.clip_rate << " Hz at pitch " << r.pitch);
    audio_mixer m(100, 1);
    // The step through the clip is clip rate / device rate * pitch. At 50 Hz and pitch 1 it is
    // 0.5, so the second frame falls between 0 and 0.5 and reads 0.25. At a step of 2 the frames
    // read samples 0, 2 and 4, and then the clip is over.
    sound_play p{ramp(r.clip_rate, {0, 0.5f, 1, 0.5f, 0}), 1, r.pitch};
    m.add(7, p);
    auto out = mix(m, r.expected.size());
    for (std::size_t i = 0; i < r.expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], r.expected[i]) << i;
  }
}

TEST(AudioMixer, LoopsWrapStopCutsAndTheSumIsClamped) {
  audio_mixer m(100, 1);
  m.add(1, {ramp(100, {0.25f, 0.75f}), 1, 1, true});
  EXPECT_EQ(mix(m, 5), (std::vector<float>{0.25f, 0.75f, 0.25f, 0.75f, 0.25f}));
  EXPECT_TRUE(m.has_voice(1));
  // Five frames of a two-sample loop leave voice 1 on its second sample, which is why 0.75 meets
  // the first 0.9 in the next block.
  m.add(2, {ramp(100, {0.9f, 0.9f}), 1});
  EXPECT_EQ(mix(m, 1), (std::vector<float>{1.0f})) << "0.75 + 0.9 clamps to 1";
  m.stop(1);
  EXPECT_FALSE(m.has_voice(1));
  EXPECT_EQ(mix(m, 2), (std::vector<float>{0.9f, 0}));
}

TEST(AudioMixer, TooManyVoicesEndTheOldestOneShotNotALoop) {
  audio_mixer m(100, 1);
  m.add(1, {ramp(100, {0.1f}), 1, 1, true});
  // Adds max_voices one-shots on top of the loop, one more than fits. Nothing is mixed in between,
  // so a missing voice was pushed out and did not run out.
  for (engine::voice_id id = 2; id <= audio_mixer::max_voices + 1; ++id)
    m.add(id, {ramp(100, {0.1f}), 1});
  EXPECT_EQ(m.voice_count(), audio_mixer::max_voices);
  EXPECT_TRUE(m.has_voice(1));
  EXPECT_FALSE(m.has_voice(2));
}

// The real device path, through SDL's file-writing driver so it runs without sound hardware.
TEST(SdlAudioOutput, MixesAPlayedClipIntoTheDeviceStream) {
  // One file per process: suites of several checkouts may run at once on one machine.
  const auto file = std::filesystem::temp_directory_path() /
                    ("trackshot_sdl_audio_test_" + std::to_string(getpid()) + ".raw");
  std::filesystem::remove(file);
  // SDL reads these variables when its audio starts, so both must be set before the output is
  // opened.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::string error;
  {
    auto out = engine::open_sdl_audio_output(&error);
    ASSERT_TRUE(out) << error;
    out->set_master_volume(1);
    out->play({engine::synthesize_clip("explosion"), 1});
    // The device thread may start late on a loaded machine: wait for it to write, up to 5 s.
    for (int waited = 0; waited < 5000; waited += 50) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::error_code ec;
      // On a missing file file_size returns the largest possible value, which would pass the size
      // test by itself, so the error code is checked as well.
      if (std::filesystem::file_size(file, ec) > 48000 && !ec) break;
    }
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  // Reads the file as raw 32-bit floats in the machine's own byte order. This happens after the
  // block above has destroyed the output.
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  std::filesystem::remove(file);
  ASSERT_FALSE(samples.empty()) << "the device wrote nothing";
  float peak = 0;
  for (float x : samples) peak = std::max(peak, std::abs(x));
  EXPECT_GT(peak, 0.05f);
}
