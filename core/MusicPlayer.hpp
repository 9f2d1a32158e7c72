#pragma once
// The music: the menu's loop while the main menu shows, the play loop otherwise, on its own
// looping audio source, heard unplaced. Every frame it also gives the player's stored music
// and effects volumes to the scene's sound (see SoundSettings.hpp), so a change is heard at
// once and a reloaded scene starts at the stored levels.

#include <string>
#include <string_view>

#include "core/SoundSettings.hpp"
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

 private:
  sound_levels levels_;
};

}  // namespace trackshot
