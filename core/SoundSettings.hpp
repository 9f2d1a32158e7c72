#pragma once
// The player's sound settings: the music and effects volumes, kept in the key store as 0 to 100
// ("MusicVolume", "EffectsVolume"; 100 when never set) and shown on the settings panel as two
// sliders with their values. A slider moved writes its key and is heard at once.
//
// sound_levels reads the two keys and gives them to the scene's audio system (the music player
// does so every frame); a stored value out of range is ignored for the default, with one log
// line per bad value.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class key_store;
class scene;
class slider;
class text_label;
class game_object;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

inline constexpr std::string_view music_volume_key = "MusicVolume";
inline constexpr std::string_view effects_volume_key = "EffectsVolume";
inline constexpr std::int32_t full_volume = 100;

// The stored level of `key`, 0 .. 100; 100 when never set or out of range.
[[nodiscard]] std::int32_t stored_volume(const engine::key_store& keys, std::string_view key);

class sound_levels {
 public:
  // The stored level of `key` as 0 .. 1.
  [[nodiscard]] float read(const engine::key_store& keys, std::string_view key);
  // Both stored levels, to the scene's music and effects.
  void apply(engine::scene& s);

 private:
  struct reported {
    std::optional<std::int32_t> music;
    std::optional<std::int32_t> effects;
  } reported_;
};

class SoundSettings : public engine::behaviour<SoundSettings> {
 public:
  static constexpr std::string_view component_name = "SoundSettings";

  engine::Ref<engine::game_object> Panel;
  engine::Ref<engine::slider> MusicSlider;
  engine::Ref<engine::slider> EffectsSlider;
  engine::Ref<engine::text_label> MusicValue;
  engine::Ref<engine::text_label> EffectsValue;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<SoundSettings>& ops);
  void on_first_frame() override;
  void on_frame() override;

  // Shows the panel with the stored levels on its sliders.
  void Open();
  // Hides it; the levels are already stored.
  void Back();

 private:
  // Writes a slider's level when the player moved it, and its label.
  void follow(engine::slider& s, engine::text_label* label, std::string_view key,
              std::int32_t& shown);

  std::int32_t music_shown_ = -1;
  std::int32_t effects_shown_ = -1;
};

}  // namespace trackshot
