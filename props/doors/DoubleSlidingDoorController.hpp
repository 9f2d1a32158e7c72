#pragma once
// A two-leaf sliding door on a frame that carries a trigger volume and an audio source. Any
// collider that walks into a closed door's zone opens it; only objects on the "Characters"
// layer hold it open, and it closes once none of them is left inside. The leaves are children
// whose closed local position is the origin; they slide along local z in opposite directions.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class audio_source;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

enum class DoubleSlidingDoorStatus { Closed = 0, Open = 1, Animating = 2 };
[[nodiscard]] std::span<const std::string_view> enum_names(DoubleSlidingDoorStatus);

class DoubleSlidingDoorController : public engine::behaviour<DoubleSlidingDoorController> {
 public:
  static constexpr std::string_view component_name = "DoubleSlidingDoorController";

  DoubleSlidingDoorStatus status = DoubleSlidingDoorStatus::Closed;
  engine::Ref<engine::transform> halfDoorLeftTransform;
  engine::Ref<engine::transform> halfDoorRightTransform;
  // How far each leaf slides, in local units.
  float slideDistance = 0.88f;
  engine::vec3 leftDoorClosedPosition{0, 0, 0};
  engine::vec3 leftDoorOpenPosition{0, 0, 0};
  engine::vec3 rightDoorClosedPosition{0, 0, 0};
  engine::vec3 rightDoorOpenPosition{0, 0, 0};
  // A full open or close takes 1 / speed seconds.
  float speed = 1;
  // Characters inside the zone.
  int objectsOnDoorArea = 0;
  std::string doorOpeningSoundClip;
  std::string doorClosingSoundClip;
  engine::Ref<engine::audio_source> audioSource;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<DoubleSlidingDoorController>& ops);
  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(engine::collider& other) override;
  void on_trigger_exit(engine::collider& other) override;

  // Starts opening a closed door; false (and nothing changes) otherwise.
  bool DoOpenDoor();
  // Starts closing an open door; false (and nothing changes) otherwise.
  bool DoCloseDoor();

 private:
  engine::routine OpenDoors();
  engine::routine CloseDoors();
  engine::routine Slide(engine::vec3 left_from, engine::vec3 left_to, engine::vec3 right_from,
                        engine::vec3 right_to, DoubleSlidingDoorStatus end);
  void PlayClip(const std::string& clip);
  void op_open() { (void)DoOpenDoor(); }
  void op_close() { (void)DoCloseDoor(); }
};

}  // namespace trackshot
