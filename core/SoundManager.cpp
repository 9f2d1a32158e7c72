#include "core/SoundManager.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/data/component_registry.hpp"

namespace trackshot {

void SoundManager::fields(engine::field_visitor& v) {
  engine::field(v, "FireSound", FireSound);
  engine::field(v, "FootStepSound", FootStepSound);
  engine::field(v, "ReloadSound", ReloadSound);
  engine::field(v, "LevelCompletedSound", LevelCompletedSound);
  engine::field(v, "TimeToPlayFootStepSound", TimeToPlayFootStepSound);
  engine::field(v, "PlayStepSound", PlayStepSound);
}

void SoundManager::describe(engine::operations<SoundManager>& ops) {
  ops.add("FireSoundFunction", &SoundManager::FireSoundFunction);
  ops.add("ReloadSoundFunction", &SoundManager::ReloadSoundFunction);
  ops.add("LevelCompleteSoundFunction", &SoundManager::LevelCompleteSoundFunction);
  ops.add("FootStepFunction", &SoundManager::FootStepFunction);
}

void SoundManager::on_created() { ins = this; }

void SoundManager::FireSoundFunction() { FireSound->play(); }

void SoundManager::ReloadSoundFunction() {
  if (!ReloadSound->is_playing()) ReloadSound->play();
}

void SoundManager::LevelCompleteSoundFunction() {
  if (!LevelCompletedSound->is_playing()) LevelCompletedSound->play();
}

void SoundManager::FootStepFunction() {
  if (PlayStepSound) return;
  start_routine(PlayFootStep());
  PlayStepSound = true;
}

engine::routine SoundManager::PlayFootStep() {
  co_await engine::wait_seconds(TimeToPlayFootStepSound);
  // A step still sounding is not restarted; that step is skipped.
  if (!FootStepSound->is_playing()) FootStepSound->play();
  PlayStepSound = false;
}

}  // namespace trackshot
