#pragma once
// Component "AudioListener": the scene's ears, usually on the camera. While none is enabled the
// scene's sounds are muted (they still play, in time, for the game's logic).

#include <string_view>

#include "platform/scene/component.hpp"

namespace engine {

class audio_listener : public behaviour<audio_listener> {
 public:
  static constexpr std::string_view component_name = "AudioListener";

  void on_enabled() override;
  void on_disabled() override;
};

}  // namespace engine
