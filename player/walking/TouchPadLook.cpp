/*
 * Turns a drag into view rotation by accumulating two targets, yaw for the character and pitch for
 * the camera, and writing them to the transforms directly or through an eased step. Init must come
 * before the first LookRotation, because multiplying the zero starting targets by a rotation
 * leaves them zero. The same step refreshes the cursor lock while lockCursor is on.
 */
#include "player/walking/TouchPadLook.hpp"

#include <cmath>

#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace trackshot {

void TouchPadLook::fields(engine::field_visitor& v) {
  engine::field(v, "XSensitivity", XSensitivity);
  engine::field(v, "YSensitivity", YSensitivity);
  engine::field(v, "clampVerticalRotation", clampVerticalRotation);
  engine::field(v, "MinimumX", MinimumX);
  engine::field(v, "MaximumX", MaximumX);
  engine::field(v, "smooth", smooth);
  engine::field(v, "smoothTime", smoothTime);
  engine::field(v, "lockCursor", lockCursor);
  engine::field(v, "m_CharacterTargetRot", m_CharacterTargetRot);
  engine::field(v, "m_CameraTargetRot", m_CameraTargetRot);
  engine::field(v, "m_cursorIsLocked", m_cursorIsLocked);
  engine::field(v, "MyangleX", MyangleX);
  engine::field(v, "LookAxis", LookAxis);
}

void TouchPadLook::Init(const engine::transform& character, const engine::transform& camera) {
  m_CharacterTargetRot = character.local_rotation();
  m_CameraTargetRot = camera.local_rotation();
}

void TouchPadLook::LookRotation(engine::transform& character, engine::transform& camera) {
  // The drag is already a per-step distance, so no frame time enters here: 10 pixels at a
  // sensitivity of 2 turn the view 20 degrees.
  const float yaw = LookAxis.x * XSensitivity;
  const float pitch = LookAxis.y * YSensitivity;
  // Dragging up tilts the view up, dragging right turns it right.
  m_CharacterTargetRot = m_CharacterTargetRot * engine::euler(0, yaw, 0);
  m_CameraTargetRot = m_CameraTargetRot * engine::euler(-pitch, 0, 0);
  if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);

  engine::scene& s = character.object().scene_ref();
  if (smooth) {
    const float t = smoothTime * s.clock().delta();
    character.set_local_rotation(engine::slerp(character.local_rotation(), m_CharacterTargetRot, t));
    camera.set_local_rotation(engine::slerp(camera.local_rotation(), m_CameraTargetRot, t));
  } else {
    character.set_local_rotation(glm::normalize(m_CharacterTargetRot));
    camera.set_local_rotation(glm::normalize(m_CameraTargetRot));
  }
  if (lockCursor) InternalLockUpdate(engine::input_state::of(s));
}

// For a turn about x, dividing by w leaves x as the tangent of half the pitch, which the two
// constants convert to whole degrees and back. With a limit of 90, a pitch of 100 gives x = tan
// 50, or 1.19, is cut to 90 and returns as tan 45 = 1. The result has w = 1 and is not unit
// length, so the direct branch of LookRotation normalizes it.
engine::quat TouchPadLook::ClampRotationAroundXAxis(engine::quat q) const {
  q.x /= q.w;
  q.y /= q.w;
  q.z /= q.w;
  q.w = 1;
  float angle = 114.59156f * std::atan(q.x);
  angle = engine::clamp(angle, MinimumX, MaximumX);
  q.x = std::tan(0.0087266462f * angle);
  return q;
}

void TouchPadLook::SetCursorLock(bool value, engine::input_state& input) {
  lockCursor = value;
  // Released here at once, since with lockCursor off neither LookRotation nor UpdateCursorLock
  // touches the cursor.
  if (!lockCursor) input.set_cursor_locked(false);
}

void TouchPadLook::UpdateCursorLock(engine::input_state& input) {
  if (lockCursor) InternalLockUpdate(input);
}

void TouchPadLook::InternalLockUpdate(engine::input_state& input) {
  if (input.key_up("escape"))
    m_cursorIsLocked = false;
  else if (input.mouse_button_up(0))
    m_cursorIsLocked = true;
  input.set_cursor_locked(m_cursorIsLocked);
}

}  // namespace trackshot
