#pragma once
// A fire source, on the parent of its pickup: a grab hands out its element. A one-shot source
// gives its one element; a respawning one prepares the next element and brings its pickup back
// a few seconds after every grab.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace trackshot {

class FireElement : public engine::behaviour<FireElement> {
 public:
  static constexpr std::string_view component_name = "FireElement";

  // The first element, inactive until grabbed.
  engine::Ref<engine::game_object> FireBall;
  bool ShouldRespawn = false;
  float TimeToRespawn = 2;
  // Shown again when the source is ready (normally the pickup).
  engine::Ref<engine::game_object> ObjToActivate;
  engine::Ref<engine::game_object> ObjToSpawn;
  engine::Ref<engine::transform> WhereToInstantiate;
  // The element prepared for the next grab, inactive until then.
  engine::Ref<engine::game_object> Go;
  // The first grab has happened.
  bool DoOnce = false;

  void fields(engine::field_visitor& v) override;

  // A grab of this source's pickup: activates the element the player now holds.
  void EnableFire();

 private:
  engine::routine Respawner();
};

}  // namespace trackshot
