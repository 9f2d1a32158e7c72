// A run shown in a window while something else drives it: each frame is drawn, a pause holds
// the driver on its frame while the window goes on drawing it, and a window closed during a
// pause lets the driver go on unseen rather than holding it for ever.

#include "platform/app/watched_frames.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/app/app_window.hpp"
#include "platform/scene/scene.hpp"

namespace {

// Open for `open_polls` polls, then closed.
class counting_window final : public engine::app_window {
 public:
  explicit counting_window(int open_polls) : open_polls_(open_polls) {}
  bool poll(engine::input_state&) override { return ++polls <= open_polls_; }
  void draw(engine::scene&) override { ++draws; }
  bool screenshot(const std::filesystem::path&, std::string*) override { return false; }
  int polls = 0, draws = 0;

 private:
  int open_polls_;
};

TEST(WatchedFrames, APauseHoldsTheDriverOnItsFrameWhileTheWindowDraws) {
  struct held_case {
    const char* what;
    int open_polls;
    std::vector<bool> holds;  // what the pause answers, in turn; false once spent
    int draws_first;          // draws made before the driver's first frame is let go
    bool closed;
  };
  const held_case cases[] = {
      {"no pause", 100, {}, 1, false},
      {"paused for two draws", 100, {true, true}, 3, false},
      {"a step lets the next frame through", 100, {true, false, true}, 2, false},
      {"the window closes while paused", 3, {true, true, true, true, true, true}, 3, true},
  };
  for (const held_case& c : cases) {
    SCOPED_TRACE(c.what);
    counting_window window(c.open_polls);
    std::size_t asked = 0;
    engine::watched_frames watched(window, 0.0f, [&] { return asked < c.holds.size() && c.holds[asked++]; });
    engine::scene s;
    watched.after_frame(s);
    EXPECT_EQ(window.draws, c.draws_first);
    EXPECT_EQ(watched.closed(), c.closed);
    const int polls = window.polls;
    watched.after_frame(s);
    if (c.closed) {
      EXPECT_EQ(window.polls, polls) << "a closed window is not polled again";
    }
  }
}

}  // namespace
