/*
 * Runs a door as a three-state machine: Closed, Animating while a slide is under way, and Open.
 * Trigger entries and DoOpenDoor start an opening only from Closed, while on_frame and DoCloseDoor
 * start a closing only from Open. Both directions share the Slide coroutine, which moves the
 * leaves frame by frame and sets the final status. A separate count of characters in the zone
 * decides when an open door closes by itself.
 */
#include "props/doors/DoubleSlidingDoorController.hpp"

#include <array>

#include "platform/audio/audio_source.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

namespace {

// The only layer whose objects hold a sliding door open.
bool is_character(const engine::collider& c) {
  const engine::game_object& o = c.object();
  return o.layer() == o.scene_ref().layers().from_name("Characters");
}

}  // namespace

std::span<const std::string_view> enum_names(DoubleSlidingDoorStatus) {
  static constexpr std::array<std::string_view, 3> names{"Closed", "Open", "Animating"};
  return names;
}

void DoubleSlidingDoorController::fields(engine::field_visitor& v) {
  engine::field(v, "status", status);
  engine::field(v, "halfDoorLeftTransform", halfDoorLeftTransform);
  engine::field(v, "halfDoorRightTransform", halfDoorRightTransform);
  engine::field(v, "slideDistance", slideDistance);
  engine::field(v, "leftDoorClosedPosition", leftDoorClosedPosition);
  engine::field(v, "leftDoorOpenPosition", leftDoorOpenPosition);
  engine::field(v, "rightDoorClosedPosition", rightDoorClosedPosition);
  engine::field(v, "rightDoorOpenPosition", rightDoorOpenPosition);
  engine::field(v, "speed", speed);
  engine::field(v, "objectsOnDoorArea", objectsOnDoorArea);
  engine::field(v, "doorOpeningSoundClip", doorOpeningSoundClip);
  engine::field(v, "doorClosingSoundClip", doorClosingSoundClip);
  engine::field(v, "audioSource", audioSource);
}

void DoubleSlidingDoorController::describe(engine::operations<DoubleSlidingDoorController>& ops) {
  ops.add("DoOpenDoor", &DoubleSlidingDoorController::op_open);
  ops.add("DoCloseDoor", &DoubleSlidingDoorController::op_close);
}

// Replaces whatever the scene stored for these four positions, so slideDistance is the value to
// tune: at 0.88 the left leaf opens to z 0.88 and the right to z -0.88. Changing slideDistance
// after this has no effect.
void DoubleSlidingDoorController::on_first_frame() {
  leftDoorClosedPosition = {0, 0, 0};
  leftDoorOpenPosition = {0, 0, slideDistance};
  rightDoorClosedPosition = {0, 0, 0};
  rightDoorOpenPosition = {0, 0, -slideDistance};
  audioSource = object().get_component<engine::audio_source>();
}

void DoubleSlidingDoorController::on_frame() {
  // A door opened through DoOpenDoor with no character inside starts to close on the first frame
  // that finds it Open.
  if (status == DoubleSlidingDoorStatus::Open && objectsOnDoorArea == 0) start_routine(CloseDoors());
}

void DoubleSlidingDoorController::on_trigger_enter(engine::collider& other) {
  if (status == DoubleSlidingDoorStatus::Closed) start_routine(OpenDoors());
  // Counted in every status, so someone who enters during an opening still holds the door open
  // afterwards. With two characters inside, the first exit leaves 1 and the door stays; the second
  // leaves 0 and lets it close.
  if (is_character(other)) ++objectsOnDoorArea;
}

void DoubleSlidingDoorController::on_trigger_exit(engine::collider& other) {
  if (is_character(other)) --objectsOnDoorArea;
}

bool DoubleSlidingDoorController::DoOpenDoor() {
  if (status != DoubleSlidingDoorStatus::Closed) return false;
  start_routine(OpenDoors());
  return true;
}

bool DoubleSlidingDoorController::DoCloseDoor() {
  if (status != DoubleSlidingDoorStatus::Open) return false;
  start_routine(CloseDoors());
  return true;
}

engine::routine DoubleSlidingDoorController::OpenDoors() {
  // OpenDoors is not a coroutine itself: the sound is started during this call, and the returned
  // Slide does the waiting.
  PlayClip(doorOpeningSoundClip);
  return Slide(leftDoorClosedPosition, leftDoorOpenPosition, rightDoorClosedPosition,
               rightDoorOpenPosition, DoubleSlidingDoorStatus::Open);
}

engine::routine DoubleSlidingDoorController::CloseDoors() {
  PlayClip(doorClosingSoundClip);
  return Slide(leftDoorOpenPosition, leftDoorClosedPosition, rightDoorOpenPosition,
               rightDoorClosedPosition, DoubleSlidingDoorStatus::Closed);
}

// The status is Animating from the start; it turns to `end` on the first frame that begins
// with the leaves already there, one frame after they arrive.
engine::routine DoubleSlidingDoorController::Slide(engine::vec3 left_from, engine::vec3 left_to,
                                                   engine::vec3 right_from, engine::vec3 right_to,
                                                   DoubleSlidingDoorStatus end) {
  status = DoubleSlidingDoorStatus::Animating;
  // Frame deltas add up short of round sums: a slide due within the clock's margin is done.
  constexpr float done = 1.0f - static_cast<float>(engine::game_clock::epsilon);
  float t = 0;
  // t is the fraction of the slide covered: at speed 1 and frames of 0.25 s it takes four moves to
  // reach 1. With a speed of zero or less it never gets there and the door stays Animating.
  while (t < done) {
    t += scene_ref().clock().delta() * speed;
    halfDoorLeftTransform->set_local_position(engine::slerp(left_from, left_to, t));
    halfDoorRightTransform->set_local_position(engine::slerp(right_from, right_to, t));
    co_await engine::next_frame();
  }
  status = end;
}

void DoubleSlidingDoorController::PlayClip(const std::string& clip) {
  if (clip.empty()) return;
  audioSource->play_one_shot(clip, 0.7f);
}

}  // namespace trackshot
