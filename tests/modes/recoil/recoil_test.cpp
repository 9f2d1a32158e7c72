// The weapon kick: what one shot adds, how the offsets relax each physics step, and how the
// weapon's nodes chase them back to rest.

#include <gtest/gtest.h>

#include <vector>

#include "modes/recoil/GenericRecoil.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace {

using engine::vec3;
using trackshot::GenericRecoil;

// The worked numbers below all depend on this: a rate r moves a value by r x 0.02 in one step.
constexpr float step = 0.02f;

// A weapon with its kick node and its pivot, stepped one physics step per frame.
struct weapon {
  // The seed goes to the scene and fixes the random part of each kick. The nodes are linked before
  // the start, and one frame is run so that a test begins with a started weapon at rest.
  explicit weapon(std::uint64_t seed = 3) : s({}, seed) {
    auto& root = s.create_object("Weapon");
    recoil = &root.add_component<GenericRecoil>();
    kick = &s.create_object("Kick", &root).get_transform();
    pivot = &s.create_object("Pivot", &root).get_transform();
    recoil->RecoilPosition = kick;
    recoil->RotationPoint = pivot;
    s.start();
    s.run_frame(step);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) s.run_frame(step);
  }
  engine::scene s;
  GenericRecoil* recoil = nullptr;
  engine::transform* kick = nullptr;
  engine::transform* pivot = nullptr;
};

TEST(GenericRecoil, OneShotAddsTheFixedPitchAndKickBackAndRandomRestWithinTheSet) {
  struct row {
    const char* name;
    bool aiming;
    vec3 rotation_bounds;
  };
  // Only y and z of the bounds are read; the pitch is not random and is checked as exactly -10
  // below.
  for (const row& r : std::vector<row>{{"hip", false, {10, 5, 7}}, {"aimed", true, {10, 4, 6}}}) {
    SCOPED_TRACE(r.name);
    // One seed could land inside the bounds by luck, so twenty are tried.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      weapon w(seed);
      // No step follows, so the offsets are read before they relax.
      w.recoil->Recoil(r.aiming);
      const vec3 rot = w.recoil->rotational_offset();
      const vec3 pos = w.recoil->positional_offset();
      EXPECT_FLOAT_EQ(rot.x, -10);
      EXPECT_LE(std::abs(rot.y), r.rotation_bounds.y);
      EXPECT_LE(std::abs(rot.z), r.rotation_bounds.z);
      EXPECT_LE(std::abs(pos.x), 0.015f);
      EXPECT_FLOAT_EQ(pos.y, 0);
      EXPECT_FLOAT_EQ(pos.z, -0.2f);
    }
  }
}

TEST(GenericRecoil, TheSameSeedKicksTheSameWayAndShotsAddUp) {
  weapon a(11), b(11);
  a.recoil->Recoil(false);
  b.recoil->Recoil(false);
  EXPECT_EQ(a.recoil->rotational_offset(), b.recoil->rotational_offset());
  EXPECT_EQ(a.recoil->positional_offset(), b.recoil->positional_offset());
  // Again without a step between, so the sums are exact: -10 twice, and -0.2 twice.
  a.recoil->Recoil(false);
  EXPECT_FLOAT_EQ(a.recoil->rotational_offset().x, -20);
  EXPECT_FLOAT_EQ(a.recoil->positional_offset().z, -0.4f);
}

TEST(GenericRecoil, EachStepKeepsAShareOfTheOffsetsAndTheNodesChaseThem) {
  weapon w;
  w.recoil->Recoil(false);
  const vec3 rot0 = w.recoil->rotational_offset();
  const vec3 pos0 = w.recoil->positional_offset();
  w.steps(1);
  // 1 - 38 x 0.02 and 1 - 18 x 0.02.
  const vec3 rot1 = rot0 * 0.24f;
  // For the fixed parts, pitch goes from -10 to -2.4 and kick-back from -0.2 to -0.128.
  const vec3 pos1 = pos0 * 0.64f;
  EXPECT_TRUE(engine::approximately(w.recoil->rotational_offset(), rot1));
  EXPECT_TRUE(engine::approximately(w.recoil->positional_offset(), pos1));
  // From rest the nodes move 8 x 0.02 of the way toward the relaxed offsets.
  EXPECT_TRUE(engine::approximately(w.kick->local_position(), pos1 * 0.16f));
  // In pitch that is -2.4 x 0.16 = -0.384 degrees after the first step.
  EXPECT_TRUE(engine::approximately(w.recoil->applied_rotation(), rot1 * 0.16f));
  EXPECT_LT(engine::angle(w.pivot->local_rotation(), engine::euler(rot1 * 0.16f)), 0.01f);
  w.steps(1);
  // The share is taken from the current offset, not the first one, so the decay is geometric:
  // pitch -10, -2.4, -0.576.
  EXPECT_TRUE(engine::approximately(w.recoil->rotational_offset(), rot1 * 0.24f));
  EXPECT_TRUE(engine::approximately(w.recoil->positional_offset(), pos1 * 0.64f));
}

// At 50 the share kept is 1 - 50 x 0.02 = 0. At 80 it would be -0.6, turning a pitch of -10 into
// +6, so it has to stop at zero.
TEST(GenericRecoil, AReturnRateOfAWholeStepOrMoreZeroesTheOffsetAtOnce) {
  for (const float rate : {50.0f, 80.0f}) {
    weapon w;
    w.recoil->StandRotationalReturnSpeed = rate;
    w.recoil->StandPositionalReturnSpeed = rate;
    w.recoil->Recoil(false);
    w.steps(1);
    EXPECT_EQ(w.recoil->rotational_offset(), vec3(0));
    EXPECT_EQ(w.recoil->positional_offset(), vec3(0));
  }
}

TEST(GenericRecoil, WithoutFurtherShotsTheWeaponSettlesBackToRest) {
  weapon w;
  // Three shots stack to -0.6 of kick-back; four steps later the node is still about 0.1 back, far
  // above the threshold.
  for (int i = 0; i < 3; ++i) w.recoil->Recoil(false);
  w.steps(4);
  EXPECT_GT(glm::length(w.kick->local_position()), 1e-3f) << "the kick shows for a few steps";
  // The node keeps 0.84 of its distance each step, and 0.84 to the 100th is below one
  // ten-millionth.
  w.steps(100);
  EXPECT_LT(glm::length(w.recoil->rotational_offset()), 1e-4f);
  EXPECT_LT(glm::length(w.kick->local_position()), 1e-3f);
  EXPECT_LT(engine::angle(w.pivot->local_rotation(), engine::quat{1, 0, 0, 0}), 0.05f);
}

TEST(GenericRecoil, TheFirstOneCreatedIsTheOneOthersReach) {
  weapon first;
  auto& second = first.s.create_object("Other").add_component<GenericRecoil>();
  // Runs a frame with the second component present, so it has had its chance to take the place of
  // the first.
  first.steps(1);
  EXPECT_EQ(GenericRecoil::instance.get(), first.recoil);
  EXPECT_NE(GenericRecoil::instance.get(), &second);
}

}  // namespace
