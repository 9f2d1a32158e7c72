// The game binary in a window with SDL's disk audio driver: everything the player would hear
// is written to a file, and the menu's music, a button's click and a shot are found in it by
// matching the synthesised clips against the recording.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/clip_synth.hpp"

namespace app_test {
namespace {

constexpr int device_rate = 44100;  // what the SDL output asks for; the disk driver grants it

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The left channel of the float stereo recording.
std::vector<float> read_left(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> left;
  float frame[2];
  while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
  return left;
}

// The clip as the mixer plays it at the device's rate (linear interpolation), its first
// `length` samples.
std::vector<float> as_played(std::string_view clip, std::size_t length) {
  const auto c = engine::synthesize_clip(clip);
  const std::vector<float>& s = c->samples();
  const double step = static_cast<double>(c->sample_rate()) / device_rate;
  std::vector<float> out;
  for (double p = 0; p + 1 < static_cast<double>(s.size()) && out.size() < length; p += step) {
    const auto i = static_cast<std::size_t>(p);
    out.push_back(static_cast<float>(s[i] + (s[i + 1] - s[i]) * (p - static_cast<double>(i))));
  }
  return out;
}

// The best normalised correlation of the template anywhere in the recording: near 1 where the
// clip sounds (louder or softer), low where it does not.
double best_match(const std::vector<float>& rec, const std::vector<float>& tpl) {
  if (rec.size() < tpl.size()) return 0;
  double tpl_energy = 0;
  for (float v : tpl) tpl_energy += double(v) * v;
  double window = 0;
  for (std::size_t i = 0; i < tpl.size(); ++i) window += double(rec[i]) * rec[i];
  double best = 0;
  for (std::size_t o = 0; o + tpl.size() <= rec.size(); ++o) {
    if (o > 0) window += double(rec[o + tpl.size() - 1]) * rec[o + tpl.size() - 1] - double(rec[o - 1]) * rec[o - 1];
    if (window < 1e-6) continue;
    double dot = 0;
    for (std::size_t i = 0; i < tpl.size(); ++i) dot += double(rec[o + i]) * tpl[i];
    best = std::max(best, dot / std::sqrt(window * tpl_energy));
  }
  return best;
}

TEST(DiskAudio, TheRecordingHoldsTheMenuMusicAClickAndAShot) {
  const auto dir = std::filesystem::temp_directory_path() / ("trackshot-disk-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto raw = dir / "heard.raw";
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + quote(raw.string()) +
                          " " + quote(TRACKSHOT_BINARY) + " --data " + quote((dir / "data").string()) +
                          " --scene " + quote(std::string(TRACKSHOT_SOURCE_DIR) + "/scenes/game.scene.json") +
                          " --script - >" + quote((dir / "out.txt").string()) + " 2>&1";
  FILE* game = ::popen(cmd.c_str(), "w");
  ASSERT_NE(game, nullptr);
  // The device plays in real time: each sound is given time to be heard before the next.
  auto say = [&](const std::string& line, double wait) {
    std::fputs((line + "\n").c_str(), game);
    std::fflush(game);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  };
  // The music at 30 % (the player's setting, heard at once) lets the click stand out of it.
  say("key set MusicVolume 30", 0.0);
  say("frames 30", 1.0);
  say("click #start_button", 0.8);
  say("frames 5", 0.3);
  say("call #sound_manager SoundManager.FireSoundFunction", 0.8);
  say("quit", 0.0);
  const int rc = ::pclose(game);
  std::ifstream out(dir / "out.txt");
  const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  ASSERT_EQ(rc, 0) << said;
  if (said.find("no sound") != std::string::npos) GTEST_SKIP() << "SDL has no disk audio driver here: " << said;

  const std::vector<float> heard = read_left(raw);
  ASSERT_GT(heard.size(), static_cast<std::size_t>(device_rate)) << "under a second recorded\n" << said;
  const double music = best_match(heard, as_played("menu music", 4096));
  const double click = best_match(heard, as_played("click", 1200));
  const double shot = best_match(heard, as_played("shot", 2048));
  const double never = best_match(heard, as_played("cash", 2048));
  EXPECT_GT(music, 0.8) << "the menu music";
  EXPECT_GT(click, 0.5) << "the start button's click";
  EXPECT_GT(shot, 0.5) << "the shot";
  EXPECT_LT(never, 0.35) << "a sound that never played";
  RecordProperty("matches", std::to_string(music) + " " + std::to_string(click) + " " + std::to_string(shot) + " " +
                                std::to_string(never));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app_test
