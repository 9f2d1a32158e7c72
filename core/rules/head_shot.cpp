#include "core/rules/head_shot.hpp"

#include "platform/physics/collider.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

namespace {
constexpr float label_lifetime = 1.1f;
constexpr float label_rise_to = 0.2f;
constexpr float label_rise_time = 1;
}  // namespace

bool is_head(const engine::collider& struck) { return struck.object().name() == "spine.006"; }

engine::Ref<engine::text_label> show_head_shot_label(engine::scene& s, engine::game_object& label_prefab) {
  engine::Ref<engine::canvas> canvas = s.find_component<engine::canvas>();
  engine::game_object& label = s.instantiate(label_prefab, &canvas->get_transform());
  engine::Ref<engine::text_label> text = label.get_component<engine::text_label>();
  s.destroy(label, label_lifetime);
  s.tweens().move_local_axis(label.get_transform(), 1, label_rise_to, label_rise_time);
  return text;
}

}  // namespace trackshot
