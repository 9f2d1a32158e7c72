#pragma once
// The scene's shared sound sources: shot, footstep, reload, the level-complete and
// level-failed jingles, the UI click, the cash chime and the player's hit. It decides which
// sound may restart and paces footsteps to one per interval. Every button in the scene
// clicks when pressed. Its sounds are the player's own and the UI's: heard unplaced, as from
// the listener, wherever the manager stands.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class audio_source;
template <class T>
class operations;
}  // namespace engine

namespace trackshot {

class SoundManager : public engine::behaviour<SoundManager> {
 public:
  static constexpr std::string_view component_name = "SoundManager";
  // The last one created wins.
  static inline engine::Ref<SoundManager> ins;

  engine::Ref<engine::audio_source> FireSound;
  engine::Ref<engine::audio_source> FootStepSound;
  engine::Ref<engine::audio_source> ReloadSound;
  engine::Ref<engine::audio_source> LevelCompletedSound;
  engine::Ref<engine::audio_source> LevelFailedSound;
  engine::Ref<engine::audio_source> ClickSound;
  engine::Ref<engine::audio_source> CashSound;
  engine::Ref<engine::audio_source> HitSound;
  // Seconds from a footstep request to its sound; also the least spacing of footsteps.
  float TimeToPlayFootStepSound = 0;
  // A footstep is pending.
  bool PlayStepSound = false;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<SoundManager>& ops);
  void on_created() override;
  void on_first_frame() override;

  // Restarts the shot, cutting off one still playing.
  void FireSoundFunction();
  // These two let a playing sound finish.
  void ReloadSoundFunction();
  void LevelCompleteSoundFunction();
  // The sounds a scene without them leaves out stay silent.
  void LevelFailedSoundFunction();
  void ClickSoundFunction();
  void CashSoundFunction();
  void HitSoundFunction();
  // Asks for a footstep; called at every walking physics step.
  void FootStepFunction();

 private:
  engine::routine PlayFootStep();
};

}  // namespace trackshot
