#include "core/MusicPlayer.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"

namespace trackshot {

void MusicPlayer::fields(engine::field_visitor& v) {
  engine::field(v, "Source", Source);
  engine::field(v, "Menu", Menu);
  engine::field(v, "MenuClip", MenuClip);
  engine::field(v, "PlayClip", PlayClip);
  engine::field(v, "Volume", Volume);
}

void MusicPlayer::on_frame() {
  if (!Source) return;
  const engine::key_store& keys = scene_ref().keys();
  const float level = keys.has("MusicVolume") ? static_cast<float>(keys.get_int("MusicVolume")) / 100.0f : 1.0f;
  Source->volume = Volume * std::clamp(level, 0.0f, 1.0f);
  const std::string& want = Menu && Menu->active_in_hierarchy() ? MenuClip : PlayClip;
  if (Source->clip == want && Source->is_playing()) return;
  Source->clip = want;
  Source->loop = true;
  Source->play();
}

}  // namespace trackshot
