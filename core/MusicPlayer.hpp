#pragma once
// The music: the menu's loop while the main menu shows, the play loop otherwise, on its own
// looping audio source. The level of the music is the saved "MusicVolume" (0 to 100; 100
// when never set).

#include <string>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class audio_source;
class game_object;
}  // namespace engine

namespace trackshot {

class MusicPlayer : public engine::behaviour<MusicPlayer> {
 public:
  static constexpr std::string_view component_name = "MusicPlayer";

  engine::Ref<engine::audio_source> Source;
  engine::Ref<engine::game_object> Menu;
  std::string MenuClip = "menu music";
  std::string PlayClip = "play music";
  float Volume = 0.5f;  // at a MusicVolume of 100

  void fields(engine::field_visitor& v) override;
  void on_frame() override;
};

}  // namespace trackshot
