#include "core/rules/head_shot.hpp"

#include "platform/physics/collider.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

namespace {
constexpr float label_lifetime = 1.1f;
constexpr float label_rise_to = 0.2f;
constexpr float label_rise_time = 1;
constexpr float label_spacing = 90;  // canvas units: more than a label's height

// Labels of the same kind still on the canvas; a new one starts below them so none overlap.
int labels_showing(const engine::transform& canvas, const engine::game_object& label) {
  int n = 0;
  for (const engine::transform* c : canvas.children())
    if (&c->object() != &label && c->object().name() == label.name()) ++n;
  return n;
}
}  // namespace

bool is_head(const engine::collider& struck) { return struck.object().name() == "spine.006"; }

engine::Ref<engine::text_label> show_head_shot_label(engine::scene& s, engine::game_object& label_prefab) {
  engine::Ref<engine::canvas> canvas = s.find_component<engine::canvas>();
  engine::game_object& label = s.instantiate(label_prefab, &canvas->get_transform());
  engine::Ref<engine::text_label> text = label.get_component<engine::text_label>();
  s.destroy(label, label_lifetime);
  // Each one rises the same way; one that starts while others show starts and ends lower.
  const float below = label_spacing * float(labels_showing(canvas->get_transform(), label));
  if (auto rect = label.get_component<engine::rect_layout>())
    rect->set_anchored_position(rect->anchored_position() - engine::vec2{0, below});
  s.tweens().move_local_axis(label.get_transform(), 1, label_rise_to - below, label_rise_time);
  return text;
}

}  // namespace trackshot
