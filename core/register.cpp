/*
 * Adds the core component types, from the game manager to the confetti, to the registry the caller
 * hands in. Each is added by its type alone, so a new one needs its own line here.
 */
#include "core/register.hpp"

#include "core/ConfettiFall.hpp"
#include "core/GameManager.hpp"
#include "core/LevelTimer.hpp"
#include "core/MusicPlayer.hpp"
#include "core/MyPlayerPos.hpp"
#include "core/Sound.hpp"
#include "core/SoundManager.hpp"
#include "core/SoundSettings.hpp"

namespace trackshot {

void register_core_components(engine::component_registry& registry) {
  registry.add<GameManager>();
  registry.add<MyPlayerPos>();
  registry.add<LevelTimer>();
  registry.add<SoundManager>();
  registry.add<Sound>();
  registry.add<MusicPlayer>();
  registry.add<SoundSettings>();
  registry.add<ConfettiFall>();
}

}  // namespace trackshot
