#pragma once
// A soft glow on what the player can shoot to clear a stop: the wall that holds a stop point,
// the barrels and the charges of the level in play. Their pieces' colours beat toward `Tint`
// and back, once per `Period` seconds, until the thing bursts; a piece whose colour someone else
// has changed meanwhile (a charred barrel) keeps that colour. Only the look changes.

#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class renderer;
}

namespace trackshot {

class DestroyWall;

class GoalHighlight : public engine::behaviour<GoalHighlight> {
 public:
  static constexpr std::string_view component_name = "GoalHighlight";

  engine::color Tint{1, 0.86f, 0.35f, 1};
  // How far toward the tint the colour goes at the top of a beat, 0 to 1.
  float Strength = 0.5f;
  float Period = 1.2f;

  void fields(engine::field_visitor& v) override;
  void on_frame() override;

  // How many pieces glow now.
  [[nodiscard]] int Lit() const;

 private:
  struct piece {
    engine::Ref<DestroyWall> wall;
    engine::Ref<engine::renderer> surface;
    engine::color base;
    engine::color shown;
  };

  void Gather();
  void Add(DestroyWall& wall);
  void Restore(piece& p);

  std::vector<piece> pieces_;
  double started_ = 0;
  bool gathered_ = false;
};

}  // namespace trackshot
