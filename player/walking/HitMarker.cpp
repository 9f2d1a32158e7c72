#include "player/walking/HitMarker.hpp"

#include "platform/scene/fields.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "player/walking/hud_fade.hpp"

namespace trackshot {

void HitMarker::fields(engine::field_visitor& v) {
  engine::field(v, "HitMark", HitMark);
  engine::field(v, "KillMark", KillMark);
  engine::field(v, "FadeTime", FadeTime);
  engine::field(v, "KillWatch", KillWatch);
}

void HitMarker::on_created() { instance = this; }

void HitMarker::on_first_frame() { Show(); }

void HitMarker::Hit(engine::game_object& struck, bool head) {
  HitMarker* self = instance.get();
  if (!self) return;
  if (head) {
    self->kill_ = 1;
    self->watching_ = false;
    return;
  }
  self->hit_ = 1;
  self->watched_ = struck;
  self->watching_ = true;
  self->watch_left_ = self->KillWatch;
}

// A blown wall is gone at once, so there is no fall to watch for: a plain hit, leaving any
// watch on an enemy struck just before as it was.
void HitMarker::Burst() {
  if (HitMarker* self = instance.get()) self->hit_ = 1;
}

void HitMarker::on_frame() {
  const float dt = scene_ref().clock().delta();
  if (watching_) {
    // A taken-out enemy loses its tag; one removed outright is gone from the scene.
    const engine::game_object* enemy = watched_.get();
    if (!enemy || !enemy->compare_tag("Enemy")) {
      kill_ = 1;
      hit_ = 0;
      watching_ = false;
    } else if ((watch_left_ -= dt) <= 0) {
      watching_ = false;
    }
  }
  hit_ = faded(hit_, dt, FadeTime);
  kill_ = faded(kill_, dt, FadeTime * 2);
  Show();
}

void HitMarker::Show() {
  if (HitMark) set_children_alpha(HitMark->get_transform(), hit_);
  if (KillMark) set_children_alpha(KillMark->get_transform(), kill_);
}

}  // namespace trackshot
