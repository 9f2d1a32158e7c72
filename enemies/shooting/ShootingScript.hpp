#pragma once
// An enemy's gun, on its own barrel object: it keeps the barrel pointed at the player and, on
// request, fires one shot along it. A shot that reaches the player kills at once.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/physics/stored_hit.hpp"

namespace engine {
template <class T>
class operations;
}

namespace trackshot {

class ShootingScript : public engine::behaviour<ShootingScript> {
 public:
  static constexpr std::string_view component_name = "ShootingScript";
  // How far a shot reaches.
  static constexpr float range = 100;

  // The last shot ray's result (run-time state, not scene data).
  engine::stored_hit hit;

  static void describe(engine::operations<ShootingScript>& ops);
  void on_frame() override;

  // One shot, unless the caller passes its own death flag as true.
  void Fire(bool Died);
};

}  // namespace trackshot
