#pragma once
// A charge: when set off it shows its blast, switches its damage zone on for one second and
// hides the objects the blast destroys. Setting it off again replays all of it.

#include <string_view>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/transform.hpp"
#include "platform/time/routine.hpp"

namespace engine {
template <class T>
class operations;
}

namespace trackshot {

class ExplodeNow : public engine::behaviour<ExplodeNow> {
 public:
  static constexpr std::string_view component_name = "ExplodeNow";

  // The damage zone, normally inactive.
  engine::Ref<engine::game_object> TriggerZone;
  // The blast effect, normally inactive.
  engine::Ref<engine::transform> ExplosionParticles;
  // Hidden by the blast, in list order.
  std::vector<engine::Ref<engine::game_object>> ObjToDeactive;

  void fields(engine::field_visitor& v) override;
  static void describe(engine::operations<ExplodeNow>& ops);

  void Boom();

 private:
  engine::routine Deactive();
};

}  // namespace trackshot
