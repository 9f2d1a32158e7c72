/*
 * Launches the pieces once, on the first frame, and does no work on later frames. Each direction
 * comes from the piece's offset to this object's position, while speed and spin come from the
 * scene's random source.
 */
#include "modes/gunner/DebrisBurst.hpp"

#include "platform/physics/rigid_body.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void DebrisBurst::fields(engine::field_visitor& v) {
  engine::field(v, "MinSpeed", MinSpeed);
  engine::field(v, "MaxSpeed", MaxSpeed);
  engine::field(v, "Lift", Lift);
  engine::field(v, "Tumble", Tumble);
}

void DebrisBurst::on_first_frame() {
  engine::random_source& random = scene_ref().random();
  const engine::vec3 centre = get_transform().position();
  for (const auto& body : object().get_components_in_children<engine::rigid_body>()) {
    engine::vec3 out = body->get_transform().position() - centre;
    // A piece at the very centre flies straight up.
    out = engine::magnitude(out) > 0 ? engine::normalized(out) : engine::axis::up;
    // A body let go starts at rest, so this must precede the velocities.
    body->set_is_kinematic(false);
    // With a draw of 10 and a Lift of 5, a piece level with the centre leaves at 10 outward and 5
    // up.
    body->set_velocity(out * random.range(MinSpeed, MaxSpeed) + engine::axis::up * Lift);
    body->set_angular_velocity({random.range(-Tumble, Tumble), random.range(-Tumble, Tumble),
                                random.range(-Tumble, Tumble)});
  }
}

}  // namespace trackshot
