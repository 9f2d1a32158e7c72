/*
 * Turns the two stored volume numbers into audio group levels and into slider positions, and
 * writes slider moves back to the store. The store is the only link between the two halves: follow
 * saves a level, and sound_levels::apply picks it up the next time it is called. Both readers fall
 * back to full volume on a bad number but leave it in the store.
 */
#include "core/SoundSettings.hpp"

#include <cmath>
#include <string>

#include "platform/audio/audio_system.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/diag/log.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

namespace {

// The number comes back unchecked, so both callers test it with in_range before use.
std::int32_t stored_or_full(const engine::key_store& keys, std::string_view key) {
  return keys.has(key) ? keys.get_int(key) : full_volume;
}

bool in_range(std::int32_t v) { return v >= 0 && v <= full_volume; }

}  // namespace

std::int32_t stored_volume(const engine::key_store& keys, std::string_view key) {
  const std::int32_t stored = stored_or_full(keys, key);
  return in_range(stored) ? stored : full_volume;
}

float sound_levels::read(const engine::key_store& keys, std::string_view key) {
  const std::int32_t stored = stored_or_full(keys, key);
  // The cast keeps the division in floating point: 50 gives 0.5, where whole numbers would give 0.
  if (in_range(stored)) return static_cast<float>(stored) / full_volume;
  // A key other than the music key shares the effects slot. The slot holds the last bad number
  // logged, so 150 read every frame logs once and a later 200 logs again.
  std::optional<std::int32_t>& told = key == music_volume_key ? reported_.music : reported_.effects;
  if (told != stored) {
    told = stored;
    engine::log::warning("sound settings: the stored " + std::string(key) + " " +
                         std::to_string(stored) + " is outside 0 to " +
                         std::to_string(full_volume) + "; playing at " +
                         std::to_string(full_volume));
  }
  return 1;
}

void sound_levels::apply(engine::scene& s) {
  auto& audio = engine::audio_system::of(s);
  audio.set_group_volume(engine::sound_group::music, read(s.keys(), music_volume_key));
  audio.set_group_volume(engine::sound_group::effects, read(s.keys(), effects_volume_key));
}

void SoundSettings::fields(engine::field_visitor& v) {
  engine::field(v, "Panel", Panel);
  engine::field(v, "MusicSlider", MusicSlider);
  engine::field(v, "EffectsSlider", EffectsSlider);
  engine::field(v, "MusicValue", MusicValue);
  engine::field(v, "EffectsValue", EffectsValue);
}

void SoundSettings::describe(engine::operations<SoundSettings>& ops) {
  ops.add("Open", &SoundSettings::Open);
  ops.add("Back", &SoundSettings::Back);
}

void SoundSettings::on_first_frame() {
  for (engine::slider* s : {MusicSlider.get(), EffectsSlider.get()})
    if (s) {
      s->set_range(0, full_volume);
      s->set_whole_numbers(true);
    }
}

void SoundSettings::Open() {
  // Sets the range and whole steps again, so the sliders have them before their values even if
  // Open runs before the first frame.
  on_first_frame();
  const engine::key_store& keys = scene_ref().keys();
  if (MusicSlider) MusicSlider->set_value(static_cast<float>(stored_volume(keys, music_volume_key)));
  if (EffectsSlider)
    EffectsSlider->set_value(static_cast<float>(stored_volume(keys, effects_volume_key)));
  // No level is negative, so follow takes the next value it sees as the first one and refreshes
  // the label.
  music_shown_ = effects_shown_ = -1;
  if (Panel) Panel->set_active(true);
}

void SoundSettings::Back() {
  if (Panel) Panel->set_active(false);
}

void SoundSettings::follow(engine::slider& s, engine::text_label* label, std::string_view key,
                           std::int32_t& shown) {
  const auto level = static_cast<std::int32_t>(std::lround(s.value()));
  if (level == shown) return;
  // On the first pass after Open nothing is stored: a stored 250 is shown as 100 and stays 250
  // until the slider moves.
  const bool first = shown < 0;
  shown = level;
  if (label) label->set_text(std::to_string(level));
  engine::key_store& keys = scene_ref().keys();
  // Opening the panel shows the stored level; only a moved slider stores one.
  if (!first && (!keys.has(key) || keys.get_int(key) != level)) keys.set_int(key, level);
}

void SoundSettings::on_frame() {
  if (!Panel || !Panel->active_in_hierarchy()) return;
  if (MusicSlider) follow(*MusicSlider, MusicValue.get(), music_volume_key, music_shown_);
  if (EffectsSlider) follow(*EffectsSlider, EffectsValue.get(), effects_volume_key, effects_shown_);
}

}  // namespace trackshot
