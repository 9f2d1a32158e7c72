#pragma once
// Watches a destructible wall: once it has burst, shows the explosion effect (this object's
// first child) for a second, then clears the burst pieces away three seconds later.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/routine.hpp"

namespace trackshot {

class DestroyWall;

class CheckForExplosion : public engine::behaviour<CheckForExplosion> {
 public:
  static constexpr std::string_view component_name = "CheckForExplosion";

  engine::Ref<DestroyWall> DestroyWallScript;
  // The burst has been handled.
  bool DisableScript = false;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

 private:
  engine::routine DestroyWallSript();
};

}  // namespace trackshot
