/*
 * A plain record that hands its values to a field visitor by name, without checking or clamping
 * them.
 */
#pragma once
// Movement speeds of the first-person controller; scene data that no behaviour reads.

#include <string_view>

#include "platform/scene/fields.hpp"

namespace trackshot {

struct Speed {
  static constexpr std::string_view record_name = "Speed";

  // By default aiming changes nothing (3 standing, 1 crouching) and running doubles both, to 6 and
  // 2.
  float WalkingSpeed = 3;
  float CrouchingSpeed = 1;
  float AimedWalkingSpeed = 3;
  float AimedCrouchingSpeed = 1;
  float RunSpeedOnStanding = 6;
  float RunSpeedOnCrouching = 2;

  void fields(engine::field_visitor& v) {
    engine::field(v, "WalkingSpeed", WalkingSpeed);
    engine::field(v, "CrouchingSpeed", CrouchingSpeed);
    engine::field(v, "AimedWalkingSpeed", AimedWalkingSpeed);
    engine::field(v, "AimedCrouchingSpeed", AimedCrouchingSpeed);
    engine::field(v, "RunSpeedOnStanding", RunSpeedOnStanding);
    engine::field(v, "RunSpeedOnCrouching", RunSpeedOnCrouching);
  }
};

}  // namespace trackshot
