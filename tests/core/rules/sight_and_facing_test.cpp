// Seeing the player along a sight ray, and the spherical turn toward a facing: which hits count
// as the player, and how much of the turn a frame takes.

#include <gtest/gtest.h>

#include "core/rules/face_toward.hpp"
#include "core/rules/sight_of_player.hpp"
#include "core/rules/turn_toward.hpp"
#include "platform/math/same_bits.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace {

struct sight_world {
  engine::scene s;
  engine::game_object* player = nullptr;
  engine::game_object* eye = nullptr;

  sight_world() {
    player = &s.create_object("Player");
    player->set_tag("Player");
    player->get_transform().set_position({0, 1, 10});
    // Only a child of the player carries a collider: the root's tag is what counts.
    auto& body = s.create_object("Body", player);
    body.add_component<engine::box_collider>().set_size({0.8f, 2, 0.8f});
    eye = &s.create_object("Eye");
    eye->get_transform().set_position({0, 1, 0});
    s.start();
  }
};

TEST(SightOfPlayer, AnyColliderOfThePlayerCountsAndAnythingInFrontHidesIt) {
  sight_world w;
  engine::stored_hit hit;
  EXPECT_TRUE(trackshot::eye_sees_player(w.s, w.eye->get_transform(), w.player->get_transform(), 100, hit));
  EXPECT_NEAR(hit.distance, 9.6f, 0.01f);
  EXPECT_GT(w.eye->get_transform().forward().z, 0.999f) << "the eye was turned toward the player";

  EXPECT_FALSE(trackshot::eye_sees_player(w.s, w.eye->get_transform(), w.player->get_transform(), 9, hit))
      << "out of reach";
  EXPECT_FALSE(hit.has_collider());

  auto& crate = w.s.create_object("Crate");
  crate.get_transform().set_position({0, 1, 5});
  crate.add_component<engine::box_collider>();
  EXPECT_FALSE(trackshot::eye_sees_player(w.s, w.eye->get_transform(), w.player->get_transform(), 100, hit));
  ASSERT_TRUE(hit.has_collider());
  EXPECT_EQ(&hit.collider->object(), &crate);
  EXPECT_FALSE(trackshot::hit_is_player(hit));
}

TEST(FaceToward, TakesRateTimesTheFrameOfTheTurnAndNeverOvershoots) {
  engine::scene s;
  engine::transform& body = s.create_object("Body").get_transform();
  struct row {
    float rate;
    float dt;
    float degrees_turned;
  };
  // A quarter turn toward +x from facing +z.
  for (const row& r : {row{1, 0.5f, 45}, row{15, 1.0f / 60, 22.5f}, row{7, 1, 90}}) {
    SCOPED_TRACE(r.rate);
    body.set_rotation(engine::identity_rotation());
    trackshot::face_toward(body, {1, 0, 0}, r.rate, r.dt);
    EXPECT_NEAR(engine::angle(body.forward(), {0, 0, 1}), r.degrees_turned, 0.05f);
  }
}

}  // namespace

// A remembered turn gives the body exactly what turn_toward gives it, and leaves out only a turn
// that would hand a body the rotation it already holds.
TEST(TurnMemory, GivesWhatTurnTowardGivesAndSkipsOnlyATurnThatChangesNothing) {
  engine::scene s;
  engine::game_object& remembered = s.create_object("Remembered");
  engine::game_object& plain = s.create_object("Plain");
  engine::game_object& carrier = s.create_object("Carrier");
  engine::game_object& child = s.create_object("Child", &carrier);
  s.start();
  trackshot::turn_memory memory, child_memory;
  const engine::vec3 point{3, 0, 5};
  const auto bits_equal = [](engine::quat a, engine::quat b) { return engine::same_bits(a, b); };
  bool skipped_once = false;
  for (int frame = 0; frame < 400; ++frame) {
    if (frame == 300) remembered.get_transform().set_rotation(engine::euler(0, 90, 0));  // code turns it
    if (frame == 300) plain.get_transform().set_rotation(engine::euler(0, 90, 0));
    const std::uint64_t before = engine::transform::move_version();
    memory.turn_toward(remembered.get_transform(), point, 4, 1.0f / 60);
    trackshot::turn_toward(plain.get_transform(), point, 4, 1.0f / 60);
    ASSERT_TRUE(bits_equal(remembered.get_transform().rotation(), plain.get_transform().rotation())) << "frame " << frame;
    if (!remembered.get_transform().moved_since(before)) skipped_once = true;
    // A body with a parent is always given its turn: what it holds depends on the parent too.
    carrier.get_transform().set_rotation(engine::euler(0, float(frame % 7), 0));
    const std::uint64_t child_before = engine::transform::move_version();
    child_memory.turn_toward(child.get_transform(), point, 4, 1.0f / 60);
    EXPECT_TRUE(child.get_transform().moved_since(child_before)) << "frame " << frame;
  }
  EXPECT_TRUE(skipped_once) << "a body facing its point settles, and its turns are then left out";
  EXPECT_GT(remembered.get_transform().forward().z, 0.8f) << "turned back toward the point after code turned it";
}
