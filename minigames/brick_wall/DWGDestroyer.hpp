#pragma once
// Rides on whatever is thrown or fired at a brick wall. On its first collision it frees every
// brick ("Destructible", with a rigid body) within `radius` and blasts them away from here,
// then removes itself: a projectile blasts once.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot::DWG {

class DWGDestroyer : public engine::behaviour<DWGDestroyer> {
 public:
  static constexpr std::string_view component_name = "DWGDestroyer";

  // The blast sphere around this object, and the falloff radius of its push.
  float radius = 2;
  // Strength of the push given to each freed brick.
  float force = 50;

  void fields(engine::field_visitor& v) override;
  void on_collision_enter(const engine::collision& c) override;

  void ExplodeForce();

 private:
  bool spent_ = false;
};

}  // namespace trackshot::DWG
