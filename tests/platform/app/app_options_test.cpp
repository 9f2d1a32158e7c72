// The command line keeps the spellings and meanings it always had.

#include "platform/app/app_options.hpp"

#include <gtest/gtest.h>

namespace {

using engine::app_options;

// Parses arguments that are expected to be good. On failure it reports the parser's error and
// returns the defaults, so the caller's own checks still run and nothing reads an empty optional.
app_options parsed(const std::vector<std::string>& args) {
  std::string error;
  const auto o = app_options::parse(args, &error);
  EXPECT_TRUE(o) << error;
  return o.value_or(app_options{});
}

TEST(AppOptions, ValuesFlagsAndRepeats) {
  const app_options o = parsed({"--headless", "--seed", "5", "--seed", "7", "--frame-dt", "0.02", "--frames", "9",
                                "--scene", "a.json", "--data", "d", "--assets", "/mod", "--assets", "/base",
                                "--script", "-", "--screenshot", "s.png"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seed, 7u) << "the last of a repeated option counts";
  EXPECT_FLOAT_EQ(o.frame_dt, 0.02f);
  EXPECT_EQ(o.frames, 9);
  EXPECT_EQ(o.scene, "a.json");
  EXPECT_EQ(o.data, "d");
  // Unlike --seed, a repeated --assets adds to a list, and the order given is kept.
  EXPECT_EQ(o.assets, (std::vector<std::string>{"/mod", "/base"}));
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_FALSE(o.demo);
}

TEST(AppOptions, AutoplayAndDemoAreOneFlagAndPassTheirArgumentsOn) {
  for (const char* flag : {"--autoplay", "--demo"}) {
    const app_options o = parsed({flag, "--levels", "2", "--level", "10", "--no-fire"});
    EXPECT_TRUE(o.demo) << flag;
    // The demo's arguments are kept as unparsed text in their original order, including --no-fire,
    // which takes no value.
    EXPECT_EQ(o.demo_args, (std::vector<std::string>{"--levels", "2", "--level", "10", "--no-fire"})) << flag;
  }
  std::string error;
  EXPECT_FALSE(app_options::parse({"--level", "3"}, &error));
  EXPECT_EQ(error, "--levels, --level and --no-fire go with --demo");
}

TEST(AppOptions, ShowGoesWithAutoplayInAWindowOnly) {
  EXPECT_TRUE(parsed({"--autoplay", "--show"}).show_bot);
  // One case lacks --autoplay, the other adds --headless; both get the same message. The size
  // printed on failure, 1 or 3, tells them apart.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--show"}, std::vector<std::string>{"--autoplay", "--show", "--headless"}}) {
    std::string error;
    EXPECT_FALSE(app_options::parse(args, &error)) << args.size();
    EXPECT_EQ(error, "--show goes with --autoplay, without --headless");
  }
}

TEST(AppOptions, HashFramesTakesAStretchOfARecordedRun) {
  const app_options o = parsed({"--autoplay", "--record", "r.rec", "--hash-frames", "60:119"});
  ASSERT_TRUE(o.hash_frames);
  EXPECT_EQ(*o.hash_frames, (std::pair<std::uint64_t, std::uint64_t>{60, 119}));
  const std::string bad = "--hash-frames needs FIRST:LAST, whole numbers with FIRST at most LAST, got ";
  // The first three fail on the range itself: no colon, first above last, and a letter for a
  // number. The last has a good range but nothing being recorded. The offending text is quoted
  // back in the message.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--record", "r.rec", "--hash-frames", "60"}, bad + "'60'"},
      {{"--record", "r.rec", "--hash-frames", "9:5"}, bad + "'9:5'"},
      {{"--record", "r.rec", "--hash-frames", "1:x"}, bad + "'1:x'"},
      {{"--hash-frames", "1:5"}, "--hash-frames goes with --record"},
  };
  for (const auto& [args, expected] : cases) {
    std::string error;
    EXPECT_FALSE(app_options::parse(args, &error)) << expected;
    EXPECT_EQ(error, expected);
  }
}

TEST(AppOptions, DefaultsStandWhenNothingIsGiven) {
  const app_options o = parsed({});
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_FLOAT_EQ(o.frame_dt, 1.0f / 60.0f);
  // With no --frames the optional stays empty, which a caller can tell apart from a count of zero.
  EXPECT_FALSE(o.frames);
  EXPECT_TRUE(o.scene.empty());
  EXPECT_TRUE(o.assets.empty());
}

}  // namespace
