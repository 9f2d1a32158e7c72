#pragma once
// A wall of loose pieces (the direct children, each with a rigid body that starts kinematic).
// Boom bursts it once: the pieces fly apart with random velocities, and the wall leaves the
// live-enemy count, so a wall tagged "Enemy" counts as one enemy until it bursts.

#include <string_view>

#include "platform/scene/component.hpp"

namespace engine {
template <class T>
class operations;
}

namespace trackshot {

class DestroyWall : public engine::behaviour<DestroyWall> {
 public:
  static constexpr std::string_view component_name = "DestroyWall";

  // Multiplier of each piece's random velocity.
  float ForceSpeed = 0;
  float MinXForce = 0;
  float MaxXForce = 0;
  float MinYForce = 0;
  float MaxYForce = 0;
  float MinZForce = 0;
  float MaxZForce = 0;
  // The wall has burst.
  bool IsBoom = false;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<DestroyWall>& ops);
  void on_frame() override;

  // Bursts the wall; only the first call does anything.
  void Boom();

 private:
  void BurstPieces();
};

}  // namespace trackshot
