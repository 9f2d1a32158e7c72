/*
 * Holds the shared sound sources and plays them on request through the static ins, which
 * on_created sets. Some sounds play on each call, some let a running sound finish first, and
 * footsteps are spaced out in time by a routine. On the first frame the manager also hooks its
 * click sound to the scene's buttons.
 */
#include "core/SoundManager.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"

namespace trackshot {

void SoundManager::fields(engine::field_visitor& v) {
  engine::field(v, "FireSound", FireSound);
  engine::field(v, "FootStepSound", FootStepSound);
  engine::field(v, "ReloadSound", ReloadSound);
  engine::field(v, "LevelCompletedSound", LevelCompletedSound);
  engine::field(v, "LevelFailedSound", LevelFailedSound);
  engine::field(v, "ClickSound", ClickSound);
  engine::field(v, "CashSound", CashSound);
  engine::field(v, "HitSound", HitSound);
  engine::field(v, "TimeToPlayFootStepSound", TimeToPlayFootStepSound);
  engine::field(v, "PlayStepSound", PlayStepSound);
}

void SoundManager::describe(engine::operations<SoundManager>& ops) {
  ops.add("FireSoundFunction", &SoundManager::FireSoundFunction);
  ops.add("ReloadSoundFunction", &SoundManager::ReloadSoundFunction);
  ops.add("LevelCompleteSoundFunction", &SoundManager::LevelCompleteSoundFunction);
  ops.add("FootStepFunction", &SoundManager::FootStepFunction);
  ops.add("LevelFailedSoundFunction", &SoundManager::LevelFailedSoundFunction);
  ops.add("ClickSoundFunction", &SoundManager::ClickSoundFunction);
  ops.add("CashSoundFunction", &SoundManager::CashSoundFunction);
  ops.add("HitSoundFunction", &SoundManager::HitSoundFunction);
}

void SoundManager::on_created() {
  // The newest manager takes over, unlike GameManager, where the first one stays.
  ins = this;
  for (auto* source : {&FireSound, &FootStepSound, &ReloadSound, &LevelCompletedSound,
                       &LevelFailedSound, &ClickSound, &CashSound, &HitSound})
    if (*source) (*source)->spatial = false;
}

void SoundManager::on_first_frame() {
  engine::Ref<SoundManager> self(this);
  // Only buttons found on this first frame get the sound; one created later has to be hooked up
  // separately.
  for (const auto& b : scene_ref().find_components<engine::button>(true))
    b->add_click_listener([self] {
      // The handle is tested because a button's listener may outlive the manager.
      if (self) self->ClickSoundFunction();
    });
}

void SoundManager::LevelFailedSoundFunction() {
  // A repeated loss call does not restart the sound, which matters as LevelFailedFunction is not
  // latched.
  if (LevelFailedSound && !LevelFailedSound->is_playing()) LevelFailedSound->play();
}

// Quick presses each click, so a click cuts the one before.
void SoundManager::ClickSoundFunction() {
  if (ClickSound) ClickSound->play();
}

void SoundManager::CashSoundFunction() {
  if (CashSound) CashSound->play();
}

void SoundManager::HitSoundFunction() {
  if (HitSound) HitSound->play();
}

void SoundManager::FireSoundFunction() { FireSound->play(); }

void SoundManager::ReloadSoundFunction() {
  if (!ReloadSound->is_playing()) ReloadSound->play();
}

void SoundManager::LevelCompleteSoundFunction() {
  if (!LevelCompletedSound->is_playing()) LevelCompletedSound->play();
}

void SoundManager::FootStepFunction() {
  // While the flag is set calls are dropped, so calling this on every frame gives at most one step
  // per TimeToPlayFootStepSound.
  if (PlayStepSound) return;
  start_routine(PlayFootStep());
  PlayStepSound = true;
}

engine::routine SoundManager::PlayFootStep() {
  co_await engine::wait_seconds(TimeToPlayFootStepSound);
  // A step still sounding is not restarted; that step is skipped.
  if (!FootStepSound->is_playing()) FootStepSound->play();
  // Cleared even when the sound was skipped, so the next call can start a new wait.
  PlayStepSound = false;
}

}  // namespace trackshot
