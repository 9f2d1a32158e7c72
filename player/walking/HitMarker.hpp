#pragma once
// The mark at the cross-hair that says a shot landed: `HitMark` (the images on its children)
// flashes on every damaging hit, and on a shot that blows something apart (a wall piece, a
// barrel, a charge), and fades over `FadeTime`; `KillMark`, larger and red, flashes instead
// for a head shot, or when the enemy struck is taken out within `KillWatch` seconds of the hit
// (its death shows on its own next frame). Only the look.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class HitMarker : public engine::behaviour<HitMarker> {
 public:
  static constexpr std::string_view component_name = "HitMarker";
  // The last one created wins.
  static inline engine::Ref<HitMarker> instance;

  engine::Ref<engine::game_object> HitMark;
  engine::Ref<engine::game_object> KillMark;
  float FadeTime = 0.3f;
  float KillWatch = 0.25f;

  // A damaging hit on the enemy whose root is `struck`; a no-op without a marker in the scene.
  static void Hit(engine::game_object& struck, bool head);
  // A shot blew apart what it struck; a no-op without a marker in the scene.
  static void Burst();

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;

  // How strongly each mark shows now, 0 to 1.
  [[nodiscard]] float HitStrength() const { return hit_; }
  [[nodiscard]] float KillStrength() const { return kill_; }

 private:
  void Show();

  engine::Ref<engine::game_object> watched_;
  bool watching_ = false;
  float watch_left_ = 0;
  float hit_ = 0;
  float kill_ = 0;
};

}  // namespace trackshot
