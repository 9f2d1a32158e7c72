// The two-leaf sliding door: any collider opens it, only characters hold it open, and it
// closes once its zone has no character left; a moving door is never restarted or reversed.

#include <gtest/gtest.h>

#include "door_rig.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/physics/physics_world.hpp"
#include "props/doors/DoubleSlidingDoorController.hpp"
#include "props/doors/register.hpp"

namespace {

using doors_test::door_rig;
using engine::vec3;
using trackshot::DoubleSlidingDoorController;
using Status = trackshot::DoubleSlidingDoorStatus;

// A door frame with a trigger zone slides two leaves apart and together, and the tests follow its
// status from Closed through Animating to Open and back. Entries and exits drive it through
// physics, while some tests call DoOpenDoor and DoCloseDoor directly. The count in
// objectsOnDoorArea ties the two together: an open door starts closing once the count is zero. A
// run of 1.1 s covers a full slide at speed 1, which takes about one second. The last test loads
// the door from its template and checks it with a sight ray.
constexpr int characters = test_support::characters_layer;
constexpr vec3 outside{0, 1, -6};
constexpr vec3 inside{0, 1, 0};

// These point into the rig's scene, which owns the objects, so the struct is valid only as long as
// the rig.
struct sliding_door {
  DoubleSlidingDoorController* door;
  engine::transform* left;
  engine::transform* right;
  engine::audio_source* audio;
};

// A door frame at the origin with a 4 × 3 × 2 zone, its two leaves and its audio source.
sliding_door add_door(door_rig& r, float speed = 1) {
  auto& frame = r.zone("Door", {0, 0, 0}, {4, 3, 2});
  // The body belongs to the frame, which also carries the zone and the controller; the leaves are
  // children without bodies of their own.
  frame.add_component<engine::rigid_body>().set_is_kinematic(true);
  sliding_door d{};
  d.audio = &frame.add_component<engine::audio_source>();
  // Without this the source could start by itself and blur the count of one-shots the door plays.
  d.audio->play_on_awake = false;
  d.left = &r.object("Left", {-1, 0, 0}, &frame).get_transform();
  d.right = &r.object("Right", {1, 0, 0}, &frame).get_transform();
  // The leaves are created at x = -1 and 1 and then both moved to the frame's origin, the closed
  // position that fully_closed compares with.
  d.left->set_local_position({0, 0, 0});
  d.right->set_local_position({0, 0, 0});
  d.door = &frame.add_component<DoubleSlidingDoorController>();
  d.door->halfDoorLeftTransform = d.left;
  d.door->halfDoorRightTransform = d.right;
  d.door->speed = speed;
  return d;
}

// The leaves part along local z by 0.88 each, left to plus and right to minus. That is the slide
// distance when a test leaves slideDistance alone, so do not use this check after changing it.
bool fully_open(const sliding_door& d) {
  return engine::approximately(d.left->local_position(), vec3{0, 0, 0.88f}) &&
         engine::approximately(d.right->local_position(), vec3{0, 0, -0.88f});
}
bool fully_closed(const sliding_door& d) {
  return engine::approximately(d.left->local_position(), vec3{0, 0, 0}) &&
         engine::approximately(d.right->local_position(), vec3{0, 0, 0});
}

TEST(SlidingDoor, FirstFramePlacesTheLeafPositionsAndTakesItsAudioSource) {
  door_rig r;
  sliding_door d = add_door(r);
  // Set before the start, because the open positions are worked out from it by the end of the
  // first frame: 1.5 gives z = 1.5 for the left leaf and -1.5 for the right.
  d.door->slideDistance = 1.5f;
  r.start();
  r.frames(1);
  EXPECT_EQ(d.door->leftDoorOpenPosition, (vec3{0, 0, 1.5f}));
  EXPECT_EQ(d.door->rightDoorOpenPosition, (vec3{0, 0, -1.5f}));
  EXPECT_EQ(d.door->leftDoorClosedPosition, (vec3{0, 0, 0}));
  EXPECT_EQ(d.door->audioSource.get(), d.audio);
}

TEST(SlidingDoor, ACharacterHoldsItOpenUntilItLeaves) {
  door_rig r;
  sliding_door d = add_door(r);
  d.door->doorOpeningSoundClip = "door open";
  d.door->doorClosingSoundClip = "door close";
  // The layer decides whether an entrant is counted; other tests use Untagged movers on the same
  // layer and those count too.
  auto& walker = r.mover("Walker", outside, "Player", characters);
  r.start();
  r.place(walker, inside);
  EXPECT_EQ(d.door->status, Status::Animating);
  EXPECT_EQ(d.door->objectsOnDoorArea, 1);
  EXPECT_EQ(d.audio->one_shots_playing(), 1) << "the opening clip plays";
  r.run_for(1.1);
  EXPECT_EQ(d.door->status, Status::Open);
  EXPECT_TRUE(fully_open(d));
  // Two seconds is well over a full slide, so a door that had begun to close in spite of the count
  // would show it here.
  r.run_for(2);
  EXPECT_EQ(d.door->status, Status::Open) << "a character inside holds it open";

  r.place(walker, outside);
  EXPECT_EQ(d.door->objectsOnDoorArea, 0);
  EXPECT_EQ(d.door->status, Status::Animating);
  r.run_for(1.1);
  EXPECT_EQ(d.door->status, Status::Closed);
  EXPECT_TRUE(fully_closed(d));
}

TEST(SlidingDoor, AnythingOpensItButOnlyCharactersCount) {
  door_rig r;
  sliding_door d = add_door(r);
  // With no layer given, the crate lands on the default one: it can open a closed door but adds
  // nothing to the count.
  auto& crate = r.mover("Crate", outside);
  r.start();
  r.place(crate, inside);
  EXPECT_EQ(d.door->status, Status::Animating) << "a non-character opens a closed door";
  EXPECT_EQ(d.door->objectsOnDoorArea, 0);
  while (d.door->status != Status::Open) r.frames(1);
  // The loop above stops in the frame that reports Open, so this is the first frame that finds the
  // door at rest with a count of zero.
  r.frames(1);
  EXPECT_EQ(d.door->status, Status::Animating)
      << "with no character inside it starts closing on the first frame after it is open";
  r.run_for(1.1);
  EXPECT_EQ(d.door->status, Status::Closed);
  EXPECT_EQ(d.door->objectsOnDoorArea, 0) << "the crate leaving does not count down";
}

TEST(SlidingDoor, ACharacterEnteringWhileItClosesDoesNotReopenIt) {
  door_rig r;
  sliding_door d = add_door(r);
  auto& first = r.mover("First", outside, "Untagged", characters);
  auto& second = r.mover("Second", {6, 1, 0}, "Untagged", characters);
  r.start();
  r.place(first, inside);
  r.run_for(1.1);
  // This exit takes the count to zero and starts the closing slide that the second character then
  // walks into.
  r.place(first, outside);
  r.frames(10);
  ASSERT_EQ(d.door->status, Status::Animating);
  // The entry raises the count but finds the door Animating, so no opening starts and none is
  // saved up for later.
  r.place(second, inside);
  EXPECT_EQ(d.door->objectsOnDoorArea, 1) << "the entry still counts";
  r.run_for(1.1);
  EXPECT_EQ(d.door->status, Status::Closed) << "the leaves finish closing";
  EXPECT_TRUE(fully_closed(d));
  // A closed door opens on an entry, not on the count, so a character already standing inside does
  // not move it.
  r.run_for(2);
  EXPECT_EQ(d.door->status, Status::Closed) << "and stay closed with a character inside";

  // Going out and in again produces the fresh entry the closed door needs, with the count passing
  // from 1 to 0 and back to 1.
  r.place(second, outside);
  r.place(second, inside);
  EXPECT_EQ(d.door->status, Status::Animating) << "the next entry opens it";
  EXPECT_EQ(d.door->objectsOnDoorArea, 1);
}

TEST(SlidingDoor, AtSpeedTwoTheLeavesArriveInHalfASecondAndOpenIsReportedAFrameLater) {
  door_rig r;
  sliding_door d = add_door(r, 2);
  r.start();
  r.frames(1);
  // Opened between frames, the slide's first step comes at once; the 30 steps of 1/60 s at
  // speed 2 are one second of travel.
  ASSERT_TRUE(d.door->DoOpenDoor());
  // With the immediate step this makes 29 of the 30 steps, so the leaves are one step short. The
  // next frame brings them home, and the one after it changes the status.
  r.frames(28);
  EXPECT_FALSE(fully_open(d));
  r.frames(1);
  EXPECT_TRUE(fully_open(d));
  EXPECT_EQ(d.door->status, Status::Animating);
  r.frames(1);
  EXPECT_EQ(d.door->status, Status::Open);
}

TEST(SlidingDoor, OperationsOnlyActFromTheirOwnRestingState) {
  door_rig r;
  sliding_door d = add_door(r);
  auto& walker = r.mover("Walker", outside, "Untagged", characters);
  r.start();
  // The door's positions are set by the end of this frame, so the direct calls below start from a
  // prepared door.
  r.frames(1);
  EXPECT_FALSE(d.door->DoCloseDoor()) << "a closed door does not close";
  ASSERT_TRUE(d.door->DoOpenDoor());
  r.frames(10);
  // A snapshot in mid-slide: the two refused calls must not shift the leaf, not even by one step.
  const vec3 left = d.left->local_position();
  EXPECT_FALSE(d.door->DoOpenDoor()) << "a moving door does not restart";
  EXPECT_FALSE(d.door->DoCloseDoor()) << "nor reverse";
  EXPECT_EQ(d.left->local_position(), left);
  // The walker is needed to keep the count above zero; with an empty zone the door would start to
  // close right after opening and the check for Open would fail.
  r.place(walker, inside);
  r.run_for(1);
  ASSERT_EQ(d.door->status, Status::Open);
  EXPECT_FALSE(d.door->DoOpenDoor()) << "an open door does not open again";
  EXPECT_TRUE(d.door->DoCloseDoor()) << "closing is allowed even with a character inside";
  // The walker stays inside throughout, so the count is still 1 when the door comes to rest, and
  // it does not open again by itself.
  r.run_for(1.1);
  EXPECT_EQ(d.door->status, Status::Closed);
  EXPECT_EQ(d.door->objectsOnDoorArea, 1);
}

// The template as levels place it: a character walking through opens it, the closed leaves
// stop a sight ray through the doorway and the open ones let it pass.
TEST(SlidingDoorTemplate, OpensForAWalkerAndItsLeavesBlockSightOnlyWhenClosed) {
  // Both sets of components are registered before loading, since the scene text refers to
  // component types by name.
  engine::component_registry registry;
  engine::register_builtin_components(registry);
  trackshot::register_doors_components(registry);
  const char* text = R"({ "layers": { "8": "Characters" }, "objects": [
    { "template": "templates/doors/sliding_door.json", "id": "door" },
    { "name": "Walker", "layer": "Characters", "position": [-6, 1, 0],
      "components": [ { "type": "Rigidbody", "isKinematic": true },
                      { "type": "BoxCollider", "size": [0.6, 1.8, 0.6] } ] } ] })";
  auto result = engine::scene_loader(registry).load_text(text, "door.scene.json",
                                                         TRACKSHOT_SOURCE_DIR "/scenes");
  ASSERT_TRUE(result.ok()) << result.message();
  // The scene belongs to result, so result has to outlive this reference and the ones taken from
  // it.
  engine::scene& s = *result.loaded;
  auto& door = *s.find("/SlidingDoor")->get_component<DoubleSlidingDoorController>();
  engine::transform& walker = s.find("/Walker")->get_transform();
  const auto sight_blocked = [&] {
    // The ray runs along x from -3 to 3 at height 1. The walker's start at x = -6 and its end at x
    // = 6 both lie off that stretch, so the walker cannot be what blocks it.
    return engine::raycast(s, {-3, 1, 0.3f}, {1, 0, 0}, 6);
  };
  const auto run = [&](double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) s.run_frame(doors_test::frame_dt);
  };
  run(0.1);
  EXPECT_TRUE(sight_blocked()) << "the closed leaves block the doorway";
  // The walker's box covers z from -0.9 to -0.3 here, while the ray runs at z = 0.3.
  walker.set_position({-1, 1, -0.6f});  // inside the zone, clear of the ray
  run(0.1);
  EXPECT_EQ(door.status, Status::Animating);
  run(1);
  EXPECT_EQ(door.status, Status::Open);
  EXPECT_FALSE(sight_blocked()) << "the open doorway lets a ray through";
  walker.set_position({6, 1, 0});
  run(1);
  EXPECT_EQ(door.status, Status::Closed);
  EXPECT_EQ(door.objectsOnDoorArea, 0);
}

}  // namespace
