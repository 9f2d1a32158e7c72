#pragma once
// The wreck's pieces flying apart when the explosion goes off: every rigid body among the
// object's children turns dynamic and is thrown outward from the object's centre, a little
// upward, at a random speed, with a tumble; from then on the physics engine carries them.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class DebrisBurst : public engine::behaviour<DebrisBurst> {
 public:
  static constexpr std::string_view component_name = "DebrisBurst";

  // Units per second outward, drawn between the two.
  float MinSpeed = 6;
  float MaxSpeed = 14;
  // Units per second added upward.
  float Lift = 5;
  // Largest tumble, degrees per second about each axis.
  float Tumble = 360;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
};

}  // namespace trackshot
