// The output that opens its device in the background: what plays before the device is there
// is heard once it opens, unless it was stopped or its time ran out meanwhile, and a device
// that never opens leaves the game silent with one log line.
#include "platform/audio/background_audio_output.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/audio/silent_audio_output.hpp"
#include "platform/diag/log.hpp"

namespace {

using state = engine::silent_audio_output::voice_state;

engine::clip_ptr clip(const char* name) {
  return std::make_shared<const engine::audio_clip>(name, std::vector<float>(10, 0.5f), 100);
}

// Hands out a silent output (the "device") once the test lets it.
struct gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  engine::silent_audio_output* device = nullptr;

  engine::background_audio_output::opener opener(bool succeed) {
    return [this, succeed](std::string* error) -> std::unique_ptr<engine::audio_output> {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return open; });
      if (!succeed) {
        *error = "no audio device could be opened";
        return nullptr;
      }
      auto d = std::make_unique<engine::silent_audio_output>();
      device = d.get();
      return d;
    };
  }
  void let_open() {
    {
      const std::lock_guard lock(m);
      open = true;
    }
    cv.notify_all();
  }
};

TEST(BackgroundAudioOutput, WhatPlaysBeforeTheDeviceOpensIsHeardOnceItDoes) {
  gate g;
  engine::background_audio_output out(g.opener(true));
  out.set_master_volume(0.5f);
  const auto music = out.play({clip("music"), 0.4f, 1, true, "/Music"});
  const auto click = out.play({clip("click"), 1});
  const auto blip = out.play({clip("blip"), 1});
  const auto shot = out.play({clip("shot"), 1});
  out.adjust(music, 0.2f, 0);
  out.stop(click);     // cut before it was heard
  out.release(blip);   // its time ran out before the device opened
  g.let_open();
  ASSERT_TRUE(out.wait_open());

  const auto& plays = g.device->plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].clip, "music");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.2f) << "the latest level of a held voice";
  EXPECT_TRUE(plays[0].loop);
  EXPECT_EQ(plays[1].clip, "shot");
  EXPECT_FLOAT_EQ(g.device->master_volume(), 0.5f);

  out.stop(music);  // the id handed out while held still reaches the voice
  EXPECT_EQ(plays[0].state, state::stopped);
  out.release(shot);
  EXPECT_EQ(plays[1].state, state::finished);
  const auto later = out.play({clip("later"), 1});
  out.adjust(later, 0.3f, 1);
  EXPECT_EQ(plays.back().clip, "later");
  EXPECT_FLOAT_EQ(plays.back().pan, 1);
}

TEST(BackgroundAudioOutput, ADeviceThatCannotOpenLeavesTheGameSilentAndSaysSoOnce) {
  engine::log::quiet_scope quiet;
  (void)engine::log::take_since_last_read();
  gate g;
  engine::background_audio_output out(g.opener(false));
  (void)out.play({clip("music"), 1, 1, true});
  g.let_open();
  EXPECT_FALSE(out.wait_open());
  const auto id = out.play({clip("shot"), 1});
  EXPECT_NE(id, 0u);
  out.stop(id);
  int told = 0;
  for (const auto& line : engine::log::take_since_last_read())
    if (line.text.find("no sound: no audio device could be opened") != std::string::npos) ++told;
  EXPECT_EQ(told, 1);
}

}  // namespace
