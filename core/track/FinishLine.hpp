#pragma once
// A solid finish line. Tagged "Enemy" in the scene, it holds the level open until the player
// touches it; then it leaves the live-enemy count.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class FinishLine : public engine::behaviour<FinishLine> {
 public:
  static constexpr std::string_view component_name = "FinishLine";

  void on_collision_enter(const engine::collision& c) override;
};

}  // namespace trackshot
