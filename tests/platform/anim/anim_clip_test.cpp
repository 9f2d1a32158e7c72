/*
 * Checks how clip files become bone_clip_set objects and how those are sampled. Parsing turns JSON
 * text into clips and aliases, find() looks a name up in both, time_at() maps normalised time to
 * seconds, and the tracks turn seconds into a rotation or position. The last test goes through
 * bone_clip_library, which finds the file under the asset roots and hands out the parsed set.
 */
#include "platform/anim/anim_clip.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/services/asset_roots.hpp"

namespace {

using engine::bone_clip_set;

// Small enough to work out by hand: a looping clip of 1 s, a clip of 0.5 s without "loop", one
// track with rotation keys alone and one with position keys alone. Key times are in seconds,
// rotations in degrees.
constexpr const char* walk_file = R"({
  "clips": [
    { "name": "walk", "length": 1, "loop": true, "tracks": [
      { "bone": "thigh.L", "rotation": [[0, -30, 0, 0], [0.5, 30, 0, 0], [1, -30, 0, 0]] },
      { "bone": "hips", "position": [[0, 0, 0, 0], [1, 0, 1, 0]] } ] },
    { "name": "die", "length": 0.5, "tracks": [ { "bone": "hips", "rotation": [[0, 0, 0, 0], [0.5, -90, 0, 0]] } ] }
  ],
  "aliases": { "sprint": "walk" }
})";

TEST(BoneClips, KeysAreSampledBetweenAndHeldOutsideAndNamesResolveThroughAliases) {
  const bone_clip_set set = bone_clip_set::parse(walk_file, "walk.json");
  const engine::bone_clip* walk = set.find("walk");
  ASSERT_NE(walk, nullptr);
  // An alias gives the very same clip object, not a copy; an unknown name gives null.
  EXPECT_EQ(set.find("sprint"), walk);
  EXPECT_EQ(set.find("swim"), nullptr);
  const engine::bone_track& thigh = walk->tracks[0];
  EXPECT_NEAR(engine::to_euler(thigh.rotation_at(0.25f)).x, 0, 1e-3);  // half way from -30 to 30
  EXPECT_NEAR(engine::angle(thigh.rotation_at(0.5f), engine::euler(30, 0, 0)), 0, 1e-2);
  EXPECT_NEAR(walk->tracks[1].position_at(0.5f).y, 0.5f, 1e-5);
  // Tracks take seconds and do not wrap, even in a looping clip; wrapping is left to time_at().
  EXPECT_NEAR(walk->tracks[1].position_at(2.0f).y, 1.0f, 1e-5);  // held after the last key
  EXPECT_EQ(thigh.position_at(0.3f), engine::vec3(0));            // a track without position keys
}

TEST(BoneClips, NormalisedTimeWrapsALoopAndHoldsTheEndOfAOnceClip) {
  const bone_clip_set set = bone_clip_set::parse(walk_file, "walk.json");
  // For the loop the fraction of 2.25 is kept, 0.25 of 1 s. The other clip is limited to 0..1 and
  // scaled by its 0.5 s, so 3.0 gives 0.5 s, 0.5 gives 0.25 s and -1.0 gives 0.
  EXPECT_FLOAT_EQ(set.find("walk")->time_at(2.25), 0.25f);
  EXPECT_FLOAT_EQ(set.find("die")->time_at(3.0), 0.5f);
  EXPECT_FLOAT_EQ(set.find("die")->time_at(0.5), 0.25f);
  EXPECT_FLOAT_EQ(set.find("die")->time_at(-1.0), 0.0f);
}

TEST(BoneClips, ABrokenFileIsRefusedWithWhereAndWhat) {
  struct bad_case {
    const char* text;
    // A fragment the message must contain, not the whole message, so the wording around it is free
    // to change.
    const char* says;
  };
  const bad_case cases[] = {
      {"{ \"clips\": [", "is not JSON"},
      {"{ \"clip\": [] }", "needs an object with \"clips\""},
      {R"({"clips":[{"length":1,"tracks":[]}]})", "clips[0]: needs \"name\""},
      {R"({"clips":[{"name":"a","tracks":[]}]})", "('a'): needs \"length\""},
      {R"({"clips":[{"name":"a","length":0,"tracks":[]}]})", "length: needs seconds above 0"},
      {R"({"clips":[{"name":"a","length":1,"tracks":[{"rotation":[[0,0,0,0]]}]}]})", "needs \"bone\""},
      {R"({"clips":[{"name":"a","length":1,"tracks":[{"bone":"b"}]}]})", "(bone 'b'): has neither"},
      {R"({"clips":[{"name":"a","length":1,"tracks":[{"bone":"b","rotation":[[0,1,2]]}]}]})",
       "rotation[0]: a key is [time, x, y, z]"},
      {R"({"clips":[{"name":"a","length":1,"tracks":[{"bone":"b","rotation":[[2,0,0,0]]}]}]})",
       "rotation[0]: time 2.000000 is outside the clip"},
      {R"({"clips":[{"name":"a","length":1,"tracks":[{"bone":"b","position":[[0.5,0,0,0],[0.2,0,0,0]]}]}]})",
       "position[1]: times must increase"},
      {R"({"clips":[{"name":"a","length":1,"tracks":[{"bone":"b","rotation":[[0,"x",0,0]]}]}]})",
       "rotation[0][1]: needs a number"},
      {R"({"clips":[{"name":"a","length":1,"tracks":[{"bone":"b","scale":[[0,1,1,1]]}]}]})", "unknown field \"scale\""},
      {R"({"clips":[{"name":"a","length":1,"tracks":[]},{"name":"a","length":1,"tracks":[]}]})", "'a' is given twice"},
      {R"({"clips":[{"name":"a","length":1,"tracks":[]}],"aliases":{"b":"c"}})", "aliases.b: names no clip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)bone_clip_set::parse(c.text, "broken.json");
      // Reached when parse() returns normally, which means that a broken text was taken.
      ADD_FAILURE() << "accepted";
    } catch (const engine::clip_format_error& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match at the very start alone, so the message has
      // to open with the file name.
      EXPECT_EQ(message.rfind("broken.json", 0), 0u) << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
}

TEST(BoneClips, TheLibraryReadsAFileOnceAndNamesAMissingOrBrokenOne) {
  engine::bone_clip_library library;
  std::string error;
  // Null roots are allowed and the lookup just fails. The error shows that "scenes/" is put before
  // the path asked for.
  EXPECT_EQ(library.find("anim/none.json", nullptr, &error), nullptr);
  EXPECT_NE(error.find("scenes/anim/none.json is in none of the asset roots"), std::string::npos) << error;
  const engine::asset_roots roots({TRACKSHOT_SOURCE_DIR});
  const engine::bone_clip_set* humanoid = library.find("anim/humanoid.json", &roots, &error);
  ASSERT_NE(humanoid, nullptr) << error;
  // The same pointer comes back, so callers asking for one path share one parsed set.
  EXPECT_EQ(library.find("anim/humanoid.json", &roots, &error), humanoid);
}

}  // namespace
