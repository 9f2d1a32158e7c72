#pragma once
// An aimer: it keeps turning with the player and watches for it with a sight ray. Once it has
// seen the player, a provocation (the player's ShootForJustAim) makes it fire one fatal shot that
// fails the level. One shot or blast kills it; a dead aimer (its root's animator disabled, the
// pose every killer leaves) reports its death once.

#include <string_view>

#include "platform/math/math.hpp"
#include "core/rules/enemy_health.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"
#include "platform/physics/stored_hit.hpp"

namespace trackshot {

class JustAim : public engine::behaviour<JustAim>, public enemy_health {
 public:
  static constexpr std::string_view component_name = "JustAim";

  // The player has been seen; the sight ray is no longer cast.
  bool StopRaycaster = false;
  engine::vec3 Offset{0, 0, 0};
  // The eye from which the sight ray is cast.
  engine::Ref<engine::game_object> Raycaster;
  engine::Ref<engine::game_object> player;
  // The last sight ray's result.
  engine::stored_hit hit;
  // Muzzle flash of the fatal shot.
  engine::Ref<engine::game_object> MuzzleFlash;
  // The fatal shot has been started.
  bool IsFinish = false;
  bool IsDead = false;
  // The death has been reported.
  bool UpdateEnemyCount = false;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // The fatal shot: the flash shows for a tenth of a second, then the level fails.
  engine::routine Timer();

  // Any shot or blast kills the aimer: untagged, fallen over, its animator off; its next frame
  // reports it.
  void lose_health(float amount) override;
  void on_head_shot() override {}

 private:
  void NoticeDeath();
};

}  // namespace trackshot
