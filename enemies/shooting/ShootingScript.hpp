#pragma once
// An enemy's gun, on its own barrel object: it keeps the barrel pointed at the player and, on
// request, fires one shot along it. A shot that reaches the player kills at once. A gun with a
// BulletPrefab also launches a visible bullet along every shot, up to what the shot struck.

#include <string_view>

#include "platform/physics/stored_hit.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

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
  // A template carrying a Bullet, seen to fly along each shot; none shows nothing.
  engine::Ref<engine::game_object> BulletPrefab;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<ShootingScript>& ops);
  void on_frame() override;

  // One shot, unless the caller passes its own death flag as true.
  void Fire(bool Died);
};

}  // namespace trackshot
