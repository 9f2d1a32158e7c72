/*
 * Carries SDL events into ImGui's IO structure and completes that structure before each frame.
 * feed() writes the pointer, wheel, text and keys straight into it, but keeps buttons in held_ and
 * pressed_, which begin_frame() merges into MouseDown. The events of a frame therefore have to be
 * fed before begin_frame(). The constructor and both methods need a current ImGui context.
 */
#include "platform/dev/imgui_feed.hpp"

#include <SDL.h>
#include <imgui.h>

#include "platform/app/sdl_mouse_button.hpp"

namespace engine {

imgui_feed::imgui_feed() {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendPlatformName = "trackshot";
  const std::pair<ImGuiKey_, SDL_Scancode> keys[] = {
      {ImGuiKey_Tab, SDL_SCANCODE_TAB},         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
      {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
      {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
      {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN}, {ImGuiKey_Home, SDL_SCANCODE_HOME},
      {ImGuiKey_End, SDL_SCANCODE_END},          {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
      {ImGuiKey_Delete, SDL_SCANCODE_DELETE},    {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
      {ImGuiKey_Space, SDL_SCANCODE_SPACE},      {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
      {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},    {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
      {ImGuiKey_A, SDL_SCANCODE_A},              {ImGuiKey_C, SDL_SCANCODE_C},
      {ImGuiKey_V, SDL_SCANCODE_V},              {ImGuiKey_X, SDL_SCANCODE_X},
      {ImGuiKey_Y, SDL_SCANCODE_Y},              {ImGuiKey_Z, SDL_SCANCODE_Z},
  };
  // Maps ImGui's keys to SDL scancodes, the same numbers by which feed() indexes KeysDown.
  for (const auto& [key, code] : keys) io.KeyMap[key] = code;
}

void imgui_feed::feed(const SDL_Event& e) {
  ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      io.MousePos = ImVec2(float(e.motion.x), float(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int b = sdl_mouse_button_index(e.button.button);
      // A negative index marks a button that is not tracked.
      if (b < 0) break;
      io.MousePos = ImVec2(float(e.button.x), float(e.button.y));
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      held_[std::size_t(b)] = down;
      if (down) pressed_[std::size_t(b)] = true;
      break;
    }
    case SDL_MOUSEWHEEL:
      // Added rather than assigned, so several wheel events in one frame sum up.
      io.MouseWheel += float(e.wheel.y);
      io.MouseWheelH += float(e.wheel.x);
      break;
    case SDL_TEXTINPUT:
      io.AddInputCharactersUTF8(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int code = e.key.keysym.scancode;
      if (code >= 0 && code < int(IM_ARRAYSIZE(io.KeysDown))) io.KeysDown[code] = e.type == SDL_KEYDOWN;
      // The modifiers come from the event's own mask, in which the left and right keys both count.
      const Uint16 mod = e.key.keysym.mod;
      io.KeyShift = (mod & KMOD_SHIFT) != 0;
      io.KeyCtrl = (mod & KMOD_CTRL) != 0;
      io.KeyAlt = (mod & KMOD_ALT) != 0;
      io.KeySuper = (mod & KMOD_GUI) != 0;
      break;
    }
    default: break;
  }
}

void imgui_feed::begin_frame(vec2 window_size, int drawable_w, int drawable_h) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(window_size.x, window_size.y);
  // A window without area keeps the previous scale, which avoids dividing by zero. A 1280-wide
  // window with a 2560-wide drawable gets a scale of 2.
  if (window_size.x > 0 && window_size.y > 0)
    io.DisplayFramebufferScale = ImVec2(float(drawable_w) / window_size.x, float(drawable_h) / window_size.y);
  const auto now = std::chrono::steady_clock::now();
  // The first frame has no earlier time to measure from, so it counts as a sixtieth of a second.
  const float dt = last_ == std::chrono::steady_clock::time_point{} ? 1.0f / 60.0f
                                                                     : std::chrono::duration<float>(now - last_).count();
  // ImGui requires a positive frame time, and two calls can read the same clock value.
  io.DeltaTime = dt > 0 ? dt : 1e-4f;
  last_ = now;
  for (std::size_t b = 0; b < held_.size(); ++b) {
    // A press and release between two frames leaves held_ false and pressed_ true: the button
    // reads as down for this frame and up in the next.
    io.MouseDown[b] = held_[b] || pressed_[b];
    pressed_[b] = false;
  }
}

}  // namespace engine
