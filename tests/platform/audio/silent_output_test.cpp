// The silent output's record stays bounded however many sounds play, while its counts and what
// is playing now stay exact.

#include <gtest/gtest.h>

#include "platform/audio/silent_audio_output.hpp"

namespace {

using engine::silent_audio_output;
using state = silent_audio_output::voice_state;

// Playing three times the limit makes the list discard old records, so what it keeps can be told
// apart from the counts kept beside it.
TEST(SilentOutput, KeepsTheLatestPlaysAndExactCountsPastItsLimit) {
  silent_audio_output out;
  engine::sound_play looped;
  looped.loop = true;
  looped.source = "/Ambience";
  const engine::voice_id ambience = out.play(looped);  // drops out of the recent list, still plays
  engine::sound_play shot;
  shot.source = "/Gun";
  const std::size_t plays = silent_audio_output::recent_limit * 3;
  // Zero is a placeholder here; the loop overwrites it with the id of the newest shot.
  engine::voice_id last = 0;
  for (std::size_t i = 0; i < plays; ++i) {
    last = out.play(shot);
    // The final shot is left unreleased, so two voices are still playing afterwards, the looped
    // ambience and that shot, which is the 2 expected below.
    if (i + 1 < plays) out.release(last);
  }
  EXPECT_EQ(out.plays().size(), silent_audio_output::recent_limit);
  EXPECT_EQ(out.plays().back().id, last);
  EXPECT_EQ(out.plays().back().state, state::playing);
  EXPECT_EQ(out.plays().front().state, state::finished);
  EXPECT_EQ(out.plays().front().source, "/Gun") << "a reused record takes the new source whole";
  EXPECT_EQ(out.play_count(""), static_cast<int>(plays + 1)) << "counted however many dropped out";
  EXPECT_EQ(out.total_plays(), plays + 1);
  EXPECT_EQ(out.playing_count(), 2);

  out.stop(ambience);
  EXPECT_EQ(out.playing_count(), 1) << "a voice out of the recent list still stops";
  // A second stop of the same voice must not lower the count again: it stays at 1 for the shot
  // that still plays.
  out.stop(ambience);
  out.release(12345678);  // unknown voices change nothing
  EXPECT_EQ(out.playing_count(), 1);
  out.stop(last);
  EXPECT_EQ(out.plays().back().state, state::stopped);
  EXPECT_EQ(out.playing_count(), 0);

  out.clear();
  EXPECT_TRUE(out.plays().empty());
  EXPECT_EQ(out.play_count(""), 0);

  // Playing after a clear checks that a new id still leads to its record, now the first in an
  // emptied list.
  const engine::voice_id after_clear = out.play(shot);
  ASSERT_EQ(out.plays().size(), 1u);
  EXPECT_EQ(out.plays().front().id, after_clear);
  out.stop(after_clear);
  EXPECT_EQ(out.plays().front().state, state::stopped) << "found again by its offset";
}

}  // namespace
