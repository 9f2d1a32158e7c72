// Checkpoint through the player's own inputs: the bot wins it the same way for a seed, and a
// player who does nothing is shot by a guard that has drawn.

#include <gtest/gtest.h>

#include "support/game_scene_run.hpp"

namespace {

constexpr int checkpoint = 3;

TEST(CheckpointLevel, TheBotWinsItAndTheSameSeedPlaysTheSameGame) {
  test_support::game_scene_run game;
  for (std::uint64_t seed : {1u, 4u}) {
    SCOPED_TRACE(seed);
    const trackshot::autoplay_result a = game.autoplay(checkpoint, seed);
    EXPECT_TRUE(a.won) << game.lines;
    EXPECT_EQ(a.level, checkpoint + 1);
    const trackshot::autoplay_result b = game.autoplay(checkpoint, seed);
    EXPECT_EQ(a.won, b.won);
    EXPECT_DOUBLE_EQ(a.game_time, b.game_time);
  }
}

TEST(CheckpointLevel, APlayerWhoDoesNothingIsShotByAGuardThatDrew) {
  test_support::game_scene_run game;
  const trackshot::autoplay_result r = game.autoplay(checkpoint, 1, /*fire=*/false);
  EXPECT_FALSE(r.won);
  EXPECT_FALSE(r.timed_out);
  // Seen at the start, cheating two seconds later, drawn after five more, firing 1.2 s after.
  EXPECT_NEAR(r.game_time, 8.2, 0.3);
}

}  // namespace
