#pragma once
// The first-person look: a drag turns the body (yaw) and tilts the camera (pitch) within a clamp,
// set directly or eased.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/fields.hpp"

namespace engine {
class transform;
class input_state;
}  // namespace engine

namespace trackshot {

struct TouchPadLook {
  static constexpr std::string_view record_name = "TouchPadLook";

  // Degrees per pixel of drag.
  float XSensitivity = 2;
  float YSensitivity = 2;
  bool clampVerticalRotation = true;
  float MinimumX = -90;
  float MaximumX = 90;
  bool smooth = false;
  // Interpolation fraction per second while smoothing.
  float smoothTime = 5;
  bool lockCursor = true;
  // The look targets are all zero until Init anchors them.
  engine::quat m_CharacterTargetRot{0, 0, 0, 0};
  engine::quat m_CameraTargetRot{0, 0, 0, 0};
  bool m_cursorIsLocked = true;
  float MyangleX = 0;
  // This step's drag in pixels.
  engine::vec2 LookAxis{0, 0};

  void fields(engine::field_visitor& v);

  // Anchors the look to the current view.
  void Init(const engine::transform& character, const engine::transform& camera);
  // One look step from LookAxis.
  void LookRotation(engine::transform& character, engine::transform& camera);
  [[nodiscard]] engine::quat ClampRotationAroundXAxis(engine::quat q) const;

  // The desktop cursor lock works on the scene's input.
  void SetCursorLock(bool value, engine::input_state& input);
  void UpdateCursorLock(engine::input_state& input);
  void InternalLockUpdate(engine::input_state& input);
};

}  // namespace trackshot
