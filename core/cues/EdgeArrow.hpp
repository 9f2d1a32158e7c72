#pragma once
// The arrow at the screen's edge toward an enemy to shoot that the player cannot see: while
// the player stands (at a stop point, or in a level without a track) and no live enemy within
// `Range` is in view, it points at the nearest one, on the edge the player has to turn to, and
// pulses gently. It hides while the player walks, before play and once the player has died.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class camera;
class game_object;
class image;
}  // namespace engine

namespace trackshot {

class GameManager;

class EdgeArrow : public engine::behaviour<EdgeArrow> {
 public:
  static constexpr std::string_view component_name = "EdgeArrow";

  // The arrow picture; its object is shown only while there is an enemy to point at.
  engine::Ref<engine::image> Arrow;
  // Eight pictures: pointing right, then every 45 degrees counter-clockwise.
  std::vector<std::string> Sprites;
  // Enemies farther than this from the camera belong to a later stop and get no arrow.
  float Range = 40;
  // How far in from the screen's edge the arrow's centre sits, in pixels.
  float Margin = 70;
  // The point aimed at, above an enemy's feet.
  float AimHeight = 1.2f;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
  void on_frame() override;

  // The heading shown (see edge_cue), or -1 while hidden.
  [[nodiscard]] int Heading() const { return shown_heading_; }

 private:
  // The enemy to point at, or null when one is in view or none is near.
  [[nodiscard]] engine::game_object* Target(const GameManager& gm, const engine::camera& cam) const;
  [[nodiscard]] bool Standing() const;
  void Hide();

  engine::Ref<engine::camera> camera_;
  std::vector<engine::sprite> sprites_;
  int shown_heading_ = -1;
  bool shown_ = true;
};

}  // namespace trackshot
