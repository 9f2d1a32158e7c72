/*
 * Feeds hand-built WAV bytes to the clip decoder and compares the mono float samples, or the error
 * text, with values worked out by hand. Most of the files come from make_wav, which writes them
 * through wav_bytes, while error_of turns a refusal into a string to search. The later tests call
 * the synthesizer by name, then look clips up in a library that draws on made sounds, clips put in
 * by hand and folders of WAV files. Two tests write real files under the temp directory and remove
 * them at the end.
 */
#include "platform/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/clip_library.hpp"
#include "platform/audio/clip_synth.hpp"

using engine::audio_clip;
using engine::audio_clip_error;
using engine::clip_library;

namespace {

// Builds WAV files byte by byte, so each test states exactly what the file holds.
struct wav_bytes {
  std::vector<std::byte> b;
  void u8(unsigned v) { b.push_back(static_cast<std::byte>(v & 0xff)); }
  // WAV numbers are little-endian, so the low byte goes first: 0x1234 is stored as 34 12. u8 masks
  // off the higher bits, and u32 builds on the same order with its low half first.
  void u16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  // Reads exactly four characters, so a shorter tag has to be padded by the caller, as "fmt " is
  // with its space.
  void tag(const char* t) {
    for (int i = 0; i < 4; ++i) u8(static_cast<unsigned char>(t[i]));
  }
  void raw(const std::vector<std::uint8_t>& v) {
    for (auto x : v) u8(x);
  }
};

// The defaults describe a plain mono 16-bit PCM file, so make_wav({}, data) gives a valid one. The
// rows below fill the fields by position, which makes the order of the members matter.
struct wav_format {
  unsigned tag = 1;
  unsigned channels = 1;
  std::uint32_t rate = 8000;
  unsigned bits = 16;
  int block_align = -1;  // -1: the right value
};

std::vector<std::byte> make_wav(const wav_format& f, const std::vector<std::uint8_t>& data,
                                bool extra_chunk = false) {
  wav_bytes w;
  w.tag("RIFF");
  w.u32(0);  // readers here do not rely on the RIFF size
  w.tag("WAVE");
  if (extra_chunk) {  // an odd-sized chunk before fmt, padded to even
    w.tag("LIST");
    // The size says 3 although four bytes follow, because a pad byte is not counted. A reader that
    // skips only 3 bytes lands on the pad and misreads the fmt tag.
    w.u32(3);
    w.raw({1, 2, 3, 0});
  }
  w.tag("fmt ");
  w.u32(16);
  w.u16(f.tag);
  w.u16(f.channels);
  w.u32(f.rate);
  w.u32(f.rate * f.channels * f.bits / 8);
  // For 16-bit stereo the derived value is 2 * 16 / 8 = 4. A value given by the test is written as
  // it stands, even when it contradicts the other fields.
  w.u16(f.block_align >= 0 ? static_cast<unsigned>(f.block_align) : f.channels * f.bits / 8);
  w.u16(f.bits);
  w.tag("data");
  // No pad byte follows the data, so the 8-bit row with its 3 bytes also checks that an odd chunk
  // at the very end is accepted.
  w.u32(static_cast<std::uint32_t>(data.size()));
  w.raw(data);
  return w.b;
}

// A file that is wrongly accepted yields "(no error)", which matches no expected message and so
// fails with readable text. An exception of another type is not caught here.
std::string error_of(const std::vector<std::byte>& bytes) {
  try {
    (void)audio_clip::from_wav("bad.wav", bytes);
  } catch (const audio_clip_error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

TEST(AudioClipWav, SampleFormatsDecodeToMonoFloats) {
  struct row {
    const char* what;
    wav_format format;
    std::vector<std::uint8_t> data;
    std::vector<float> expected;
    bool extra_chunk = false;
  };
  // Integer samples are divided by half their range: bytes 00 40 are 0x4000, and 16384 / 32768 =
  // 0.5. The 8-bit ones are centred on 128 first, so 192 gives (192 - 128) / 128 = 0.5. The first
  // stereo frame averages 0.5 and 0 to 0.25.
  const std::vector<row> rows = {
      {"16-bit",
       {1, 1, 8000, 16},
       {0x00, 0x40, 0x00, 0xc0, 0xff, 0x7f},
       {0.5f, -0.5f, 32767 / 32768.0f}},
      {"8-bit unsigned", {1, 1, 8000, 8}, {128, 192, 0}, {0.0f, 0.5f, -1.0f}},
      {"24-bit", {1, 1, 8000, 24}, {0x00, 0x00, 0x40, 0x00, 0x00, 0xc0}, {0.5f, -0.5f}},
      {"32-bit integer", {1, 1, 8000, 32}, {0, 0, 0, 0x40}, {0.5f}},
      {"32-bit float", {3, 1, 8000, 32}, {0x00, 0x00, 0x40, 0x3f}, {0.75f}},
      {"stereo is averaged",
       {1, 2, 8000, 16},
       {0x00, 0x40, 0x00, 0x00, 0x00, 0xc0, 0x00, 0xc0},
       {0.25f, -0.5f}},
      {"odd chunk before fmt", {1, 1, 8000, 16}, {0x00, 0x40}, {0.5f}, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const audio_clip c = audio_clip::from_wav("x", make_wav(r.format, r.data, r.extra_chunk));
    // Stops the test on a wrong count, since the loop below indexes the samples by the expected
    // size.
    ASSERT_EQ(c.sample_count(), r.expected.size());
    for (std::size_t i = 0; i < r.expected.size(); ++i)
      EXPECT_FLOAT_EQ(c.samples()[i], r.expected[i]) << i;
    EXPECT_EQ(c.sample_rate(), 8000);
  }
}

TEST(AudioClipWav, LengthIsSamplesOverRate) {
  const audio_clip c("beep", std::vector<float>(11025, 0.1f), 22050);
  EXPECT_DOUBLE_EQ(c.length(), 0.5);
}

TEST(AudioClipWav, BrokenFilesAreRefusedWithTheFileAndTheFaultNamed) {
  struct row {
    const char* what;
    std::vector<std::byte> bytes;
    const char* message;
  };
  auto truncated = make_wav({}, {0, 0, 0, 0});
  // The header still announces 4 data bytes while only 1 is left.
  truncated.resize(truncated.size() - 3);
  wav_bytes data_first;
  data_first.tag("RIFF");
  data_first.u32(0);
  data_first.tag("WAVE");
  data_first.tag("data");
  data_first.u32(0);
  wav_bytes no_data;
  no_data.tag("RIFF");
  no_data.u32(0);
  no_data.tag("WAVE");
  // The 12-bit row states its block align because the derived one, 12 / 8, rounds down to 1. The
  // NaN row holds the float bits 0x7fc00000, least significant byte first.
  const std::vector<row> rows = {
      {"not RIFF", std::vector<std::byte>(20, std::byte{0}), "not a RIFF WAVE file"},
      {"no fmt", no_data.b, "no fmt chunk"},
      {"data before fmt", data_first.b, "data chunk comes before the fmt chunk"},
      {"truncated", truncated, "past the end"},
      {"ADPCM", make_wav({2, 1, 8000, 4}, {}), "sample format 2 is not PCM"},
      {"12-bit", make_wav({1, 1, 8000, 12, 2}, {}), "12-bit samples are not supported"},
      {"bad block align", make_wav({1, 2, 8000, 16, 2}, {}),
       "block align 2 does not match 2 channel(s)"},
      {"no channels", make_wav({1, 0, 8000, 16, 0}, {}), "no channels"},
      {"rate 0", make_wav({1, 1, 0, 16}, {}), "sample rate is 0"},
      {"NaN sample", make_wav({3, 1, 8000, 32}, {0x00, 0x00, 0xc0, 0x7f}),
       "sample 0 is not a finite number"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string e = error_of(r.bytes);
    EXPECT_NE(e.find("bad.wav: "), std::string::npos) << e;
    EXPECT_NE(e.find(r.message), std::string::npos) << e;
  }
}

TEST(AudioClipWav, LoadsAFileNamedAfterItsStemAndNamesAMissingFile) {
  const auto dir = std::filesystem::temp_directory_path() / "trackshot_audio_clip_test";
  std::filesystem::create_directories(dir);
  const auto bytes = make_wav({}, {0x00, 0x40});
  // The stream is a temporary, so it is closed at the end of this statement and the bytes are on
  // disk before load_wav reads them.
  std::ofstream(dir / "alarm.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(audio_clip::load_wav(dir / "alarm.wav").name(), "alarm");
  try {
    (void)audio_clip::load_wav(dir / "nothing.wav");
    FAIL();
  } catch (const audio_clip_error& e) {
    EXPECT_NE(std::string(e.what()).find("nothing.wav: cannot be opened"), std::string::npos)
        << e.what();
  }
  std::filesystem::remove_all(dir);
}

TEST(ClipSynth, EveryNamedSoundIsAudibleBoundedAndTheSameEachTime) {
  for (std::string_view name : engine::synthesized_clip_names()) {
    SCOPED_TRACE(std::string(name));
    const auto a = engine::synthesize_clip(name);
    const auto b = engine::synthesize_clip(name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), name);
    // Loops meant as music are told apart by the end of their name, so a new one must end in
    // "music" to get the longer limits and the check on its ends.
    const bool music = name.ends_with("music");
    EXPECT_GT(a->length(), music ? 4.0 : 0.02);
    EXPECT_LT(a->length(), music ? 20.0 : 2.0);
    if (music) {
      // A loop joins without a click: it starts and ends near silence.
      EXPECT_LT(std::abs(a->samples().front()), 0.02f);
      EXPECT_LT(std::abs(a->samples().back()), 0.02f);
    }
    float peak = 0;
    for (float s : a->samples()) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << "silent";
    EXPECT_LE(peak, 1.0f);
    // Compares two separate syntheses sample for sample, so any unseeded randomness in a sound
    // would fail here.
    EXPECT_EQ(a->samples(), b->samples());
  }
  EXPECT_EQ(engine::synthesize_clip("no such sound"), nullptr);
}

TEST(ClipLibrary, FindsMadeSoundsPutClipsAndWavFilesAndExplainsAMiss) {
  clip_library lib;
  const auto shot = lib.find("shot");
  ASSERT_TRUE(shot);
  EXPECT_EQ(lib.find("shot"), shot) << "made once, then shared";

  lib.put("shot", std::make_shared<const audio_clip>("mine", std::vector<float>{0.1f}, 100));
  EXPECT_EQ(lib.find("shot")->name(), "mine") << "a put clip wins over a made one";

  const auto dir = std::filesystem::temp_directory_path() / "trackshot_clip_library_test";
  std::filesystem::create_directories(dir);
  const auto bytes = make_wav({}, {0x00, 0x40, 0x00, 0x40});
  std::ofstream(dir / "siren.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir / "broken.wav") << "not audio";

  std::string error;
  // The file is already on disk, but its folder has not been added to the library yet, so the name
  // must miss.
  EXPECT_EQ(lib.find("siren", &error), nullptr);
  EXPECT_NE(error.find("no clip named 'siren'"), std::string::npos) << error;
  EXPECT_NE(error.find("shot"), std::string::npos) << "the error lists the made sounds: " << error;

  lib.clear();  // a failed name is retried only after clear
  lib.add_folder(dir.string());
  const auto siren = lib.find("siren");
  ASSERT_TRUE(siren);
  EXPECT_EQ(siren->sample_count(), 2u);
  // Asking with the extension finds the same file, yet the clip carries the name it was asked for
  // and not the stem.
  EXPECT_EQ(lib.find("siren.wav")->name(), "siren.wav");

  EXPECT_EQ(lib.find("broken", &error), nullptr);
  EXPECT_NE(error.find("broken.wav: not a RIFF WAVE file"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}
