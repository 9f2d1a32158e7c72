#pragma once
// A passive character that must be arrested, not shot. When the arrest is made it stands up for
// six seconds; if anything kills it (a shot, a blast: the killers leave its animator disabled)
// the level fails, once.

#include <string_view>

#include "core/rules/enemy_health.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class animator;
}

namespace trackshot {

class Enemy : public engine::behaviour<Enemy>, public enemy_health {
 public:
  static constexpr std::string_view component_name = "Enemy";

  // Its bool "Stand" is driven; a disabled animator means the character was killed.
  engine::Ref<engine::animator> Anim;
  // The stand-up has been started.
  bool StandNow = false;
  // The level failure has been raised.
  bool LevelFails = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

  // Ends the stand-up six seconds after the arrest.
  engine::routine Standing();

  // A shot or a blast kills the character: its animator goes off, which fails the level.
  void lose_health(float amount) override;
  void on_head_shot() override {}
};

}  // namespace trackshot
