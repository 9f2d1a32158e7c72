// Sounds in the world as the mixer makes them heard: panned by the side of the listener they
// are on, fading with distance, following the listener as it moves and turns, while unplaced
// sounds (music, UI) and the volume settings act on the level alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace {

// The scene's output is a stereo mixer, read back as the left and right energy of a block.
class mixer_output final : public engine::audio_output {
 public:
  engine::voice_id play(const engine::sound_play& p) override {
    mixer.add(next_, p);
    return next_++;
  }
  void stop(engine::voice_id v) override { mixer.stop(v); }
  void release(engine::voice_id) override {}
  void adjust(engine::voice_id v, float volume, float pan) override { mixer.adjust(v, volume, pan); }
  void set_master_volume(float volume) override { mixer.set_master_volume(volume); }

  struct heard {
    float left = 0;
    float right = 0;
  };
  // The peak level per channel over a block, mixed from the voices' current position.
  heard listen() {
    std::vector<float> out(2 * 64, 0.0f);
    mixer.mix(out);
    heard h;
    for (std::size_t f = 0; f < 64; ++f) {
      h.left = std::max(h.left, std::abs(out[2 * f]));
      h.right = std::max(h.right, std::abs(out[2 * f + 1]));
    }
    return h;
  }

  engine::audio_mixer mixer{100, 2};

 private:
  engine::voice_id next_ = 1;
};

struct PositionedSound : ::testing::Test {
  mixer_output out;
  engine::scene s{engine::scene_services{.audio = &out}};
  engine::game_object& ears = s.create_object("Camera");
  engine::game_object& thing = s.create_object("Thing");
  engine::audio_source& src = thing.add_component<engine::audio_source>();

  PositionedSound() {
    ears.add_component<engine::audio_listener>();
    src.play_on_awake = false;
    src.loop = true;
    src.min_distance = 2;
    src.max_distance = 22;
    src.set_clip(std::make_shared<const engine::audio_clip>("hum", std::vector<float>(100, 0.8f), 100));
    s.start();
  }
  mixer_output::heard at(engine::vec3 where) {
    thing.get_transform().set_position(where);
    s.run_frame(0.1f);
    return out.listen();
  }
};

TEST_F(PositionedSound, ASoundToOneSideIsLouderInThatChannelAndAFarOneIsQuieter) {
  src.play();
  struct row {
    const char* where_said;
    engine::vec3 where;
    float left, right;  // expected peaks, clip level 0.8
  };
  const std::vector<row> rows = {
      {"ahead, near", {0, 0, 1}, 0.8f, 0.8f},
      {"hard right, near", {1.5f, 0, 0}, 0, 0.8f},
      {"hard left, near", {-1.5f, 0, 0}, 0.8f, 0},
      {"ahead, half way to silence", {0, 0, 12}, 0.4f, 0.4f},
      {"ahead, past the max distance", {0, 0, 30}, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.where_said);
    const auto h = at(r.where);
    EXPECT_NEAR(h.left, r.left, 1e-3f);
    EXPECT_NEAR(h.right, r.right, 1e-3f);
  }
  const auto right_front = at({3, 0, 3});
  EXPECT_GT(right_front.right, right_front.left) << "front right leans right";
  EXPECT_GT(right_front.left, 0.0f) << "but is still heard on the left";
}

TEST_F(PositionedSound, ThePanFollowsTheListenerTurningAndTheLevelItsMoving) {
  thing.get_transform().set_position({4, 0, 0});
  src.play();
  s.run_frame(0.1f);
  auto h = out.listen();
  EXPECT_GT(h.right, h.left);
  ears.get_transform().set_euler_angles({0, 180, 0});  // turned round: the sound is now on the left
  s.run_frame(0.1f);
  h = out.listen();
  EXPECT_GT(h.left, h.right);
  ears.get_transform().set_position({4, 0, -30});  // walked away
  s.run_frame(0.1f);
  h = out.listen();
  EXPECT_EQ(h.left + h.right, 0.0f);
}

TEST_F(PositionedSound, UnplacedSoundsAreCentredWhereverTheyStandAndGroupsSetTheLevel) {
  src.spatial = false;
  thing.get_transform().set_position({30, 0, 0});
  src.play();
  s.run_frame(0.1f);
  auto h = out.listen();
  EXPECT_NEAR(h.left, 0.8f, 1e-3f);
  EXPECT_NEAR(h.right, 0.8f, 1e-3f);

  auto& audio = engine::audio_system::of(s);
  audio.set_group_volume(engine::sound_group::effects, 0.5f);
  h = out.listen();
  EXPECT_NEAR(h.left, 0.4f, 1e-3f) << "a playing sound follows its group's volume at once";
  audio.set_group_volume(engine::sound_group::music, 0);
  h = out.listen();
  EXPECT_NEAR(h.left, 0.4f, 1e-3f) << "the music's volume leaves effects alone";
  src.stop();
  src.music = true;
  src.play();
  h = out.listen();
  EXPECT_EQ(h.left, 0.0f) << "a music source starts at the music volume";
}

TEST(PlaceSound, FadesLinearlyBetweenTheDistancesAndStaysSaneAtTheEdges) {
  struct row {
    engine::vec3 where;
    float min_d, max_d;
    float gain, pan;
  };
  const engine::vec3 ear{0, 0, 0}, right{1, 0, 0};
  for (const row& r : std::vector<row>{{{0, 0, 0}, 1, 10, 1, 0},     // on the listener: centred
                                       {{0, 0, 1}, 1, 10, 1, 0},     // at the min distance
                                       {{0, 0, 5.5f}, 1, 10, 0.5f, 0},
                                       {{0, 0, 10}, 1, 10, 0, 0},
                                       {{0, 0, 5}, 5, 3, 1, 0},      // max below min: a hard edge
                                       {{0, 0, 6}, 5, 3, 0, 0},
                                       {{0, -3, 0}, 1, 10, 1 - 2.0f / 9, 0},  // below: centred
                                       {{-2, 0, 0}, 1, 10, 1 - 1.0f / 9, -1}}) {
    SCOPED_TRACE(testing::Message() << r.where.x << "," << r.where.y << "," << r.where.z);
    const engine::sound_mix m = engine::place_sound(r.where, ear, right, r.min_d, r.max_d);
    EXPECT_NEAR(m.gain, r.gain, 1e-5f);
    EXPECT_NEAR(m.pan, r.pan, 1e-5f);
  }
}

}  // namespace
