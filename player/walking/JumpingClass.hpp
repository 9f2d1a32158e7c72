#pragma once
// Jump settings of the first-person controller; scene data that no behaviour reads.

#include <string_view>

#include "platform/scene/fields.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class audio_source;
}

namespace trackshot {

struct JumpingClass {
  static constexpr std::string_view record_name = "JumpingClass";

  float StandJumpUnitsInMetres = 1.5f;
  float StandHeight = 0;
  float StandJumpUpDuration = 3;
  float StandFallDuration = 3;
  float CrouchJumpUnitsInMetres = 1.5f;
  float CrouchHeight = 0;
  float CrouchJumpUpDuration = 3;
  float CrouchFallDuration = 3;
  engine::Ref<engine::audio_source> JumpStartSound;
  engine::Ref<engine::audio_source> JumpLandingSound;

  void fields(engine::field_visitor& v);
};

}  // namespace trackshot
