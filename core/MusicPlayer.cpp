/*
 * Sets the source up afresh each frame and picks the clip by whether the menu is active, but
 * starts playback only when the clip changes or has stopped.
 */
#include "core/MusicPlayer.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

void MusicPlayer::fields(engine::field_visitor& v) {
  engine::field(v, "Source", Source);
  engine::field(v, "Menu", Menu);
  engine::field(v, "MenuClip", MenuClip);
  engine::field(v, "PlayClip", PlayClip);
  engine::field(v, "Volume", Volume);
}

void MusicPlayer::on_frame() {
  levels_.apply(scene_ref());
  if (!Source) return;
  Source->volume = Volume;
  Source->music = true;
  Source->spatial = false;
  const std::string& want = Menu && Menu->active_in_hierarchy() ? MenuClip : PlayClip;
  // Without this return the clip would start over on every frame.
  if (Source->clip == want && Source->is_playing()) return;
  Source->clip = want;
  Source->loop = true;
  Source->play();
}

}  // namespace trackshot
