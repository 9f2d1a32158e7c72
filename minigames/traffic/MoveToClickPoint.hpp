#pragma once
// The tap-to-move character: a tap on the ground sends it there along the navigation mesh, a
// new tap re-targets it at any time, and it stops within 1 unit of the tapped point. Once the
// exit trigger has let it out (GetOutOfdoor) it walks to the level's final destination by
// itself and taps no longer matter; a lost level halts it.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"

namespace engine {
class animator;
class nav_agent;
class slider;
}  // namespace engine

namespace trackshot {

class MoveToClickPoint : public engine::behaviour<MoveToClickPoint> {
 public:
  static constexpr std::string_view component_name = "MoveToClickPoint";
  // The last one created wins.
  static inline engine::Ref<MoveToClickPoint> instance;
  // How far a tap's ray reaches.
  static constexpr float tap_reach = 100;
  // Closer than this to the tapped point counts as arrived.
  static constexpr float arrival = 1;

  // Its bool "Walk" plays the walk.
  engine::Ref<engine::animator> Anim;
  engine::Ref<engine::nav_agent> agent;
  // The last tapped ground point.
  engine::vec3 HitPos{0, 0, 0};
  // Walking to a tapped point.
  bool IsMove = false;
  // Set by the exit trigger: walk to AgentFinalDestination and ignore taps.
  bool GetOutOfdoor = false;
  engine::Ref<engine::transform> AgentFinalDestination;
  // Remaining-distance bar.
  engine::Ref<engine::slider> ProgressionBar;

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  void UpdateBar(float dt);
  void WalkOut();
  void TakeTap();
  void Stop();
  [[nodiscard]] float DistanceToFinal() const;

  // Where the way out was last planned to, so a still destination is not planned again.
  engine::vec3 planned_exit_{0, 0, 0};
  bool exit_planned_ = false;
};

}  // namespace trackshot
