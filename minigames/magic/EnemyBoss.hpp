#pragma once
// The boss of the magic arena. Once play has started it swells the element in its hand, throws
// it at the player and gets a fresh one at the same spot, on a fixed rhythm until it dies. Each
// hit by the player's elements plays a random hit reaction and drains its health bar; at zero it
// leaves the live-enemy count, which completes the level.

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/material.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
class animator;
class image;
class skinned_mesh_renderer;
}  // namespace engine

namespace trackshot {

class MoveBossElement;

class EnemyBoss : public engine::behaviour<EnemyBoss> {
 public:
  static constexpr std::string_view component_name = "EnemyBoss";
  // The last one created wins.
  static inline engine::Ref<EnemyBoss> ins;
  // The animator's "RandomHit" value for no hit reaction.
  static constexpr int no_hit_reaction = 100;

  engine::Ref<engine::animator> Anim;
  engine::Ref<engine::game_object> EnemyHealthBar;
  engine::Ref<engine::image> HealthBar;
  // Only the number of entries is used: one hit reaction each.
  std::vector<std::string> HitAnims;
  std::string ThrowParametreName;
  // The element held now; each throw replaces it with a fresh copy.
  engine::Ref<engine::game_object> BossElement;
  float TimeToThrow = 5;
  float TimeToIdleAfterThrow = 2;
  float TimeToIncreaseElementSize = 0.3f;
  float IncreaseSize = 0.4f;
  engine::Ref<MoveBossElement> BossElementMover;
  float EnemyHealth = 100;
  // Where the player's elements are aimed.
  engine::Ref<engine::transform> HitPoint;
  engine::Ref<engine::skinned_mesh_renderer> SMR;
  // Health lost per hit; the bar loses a hundredth of it per point.
  float DamageToTake = 20;
  engine::Ref<engine::game_object> Shield;
  // The throw rhythm has been started.
  bool Wait = false;

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_enabled() override;
  void on_frame() override;

  // A hit by one of the player's elements, with its material.
  void TakeDamage(engine::material material);

 private:
  engine::routine ThrowElement();
  engine::routine TimerToIncreaseSize();
  engine::routine GetNormalAfterHit(float seconds);
};

}  // namespace trackshot
