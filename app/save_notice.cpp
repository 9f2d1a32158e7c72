/*
 * Checks the key store after each frame and turns its lasting error states into single banners.
 * The load flag is never cleared, while the write flag is cleared when the store reports no error.
 * The banner is made of ordinary scene objects under one root that carries a lifetime.
 */
#include "app/save_notice.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/scene/lifetime.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

void save_notice::after_frame(engine::scene& s) {
  if (!load_told_ && keys_.lost_saved_values()) {
    load_told_ = true;
    // With no copy kept aside, the message names the store's folder instead.
    const auto& aside = keys_.kept_aside();
    show(s, "Your saved game could not be read, so the game starts afresh. The damaged copy is kept as " +
                (aside.empty() ? keys_.folder() : aside.front()).string() + ".");
    // A write error present in this same frame waits for the next call, since write_told_ is still
    // unset.
    return;
  }
  if (keys_.last_error().empty()) {
    write_told_ = false;
    return;
  }
  if (write_told_) return;
  write_told_ = true;
  show(s, "Your progress cannot be saved in " + keys_.folder().string() +
              " right now. The game goes on and tries again at the next save.");
}

// A banner across the top of the screen, over every other canvas, gone after a few seconds.
void save_notice::show(engine::scene& s, std::string text) {
  // Copied before the label's set_text moves from text.
  last_text_ = text;
  engine::game_object& root = s.create_object(std::string(object_name));
  root.add_component<engine::canvas>().sorting_order = 10'000;
  root.add_component<engine::lifetime>().seconds = shown_seconds;
  engine::game_object& panel = s.create_object("Panel", &root);
  auto& box = panel.add_component<engine::rect_layout>();
  // Both anchors sit on the top edge, so the panel spans the full width and hangs 160 units down
  // from its pivot.
  box.set_anchors({0, 1}, {1, 1});
  box.set_pivot({0.5f, 1});
  box.set_size_delta({0, 160});
  auto& shade = panel.add_component<engine::image>();
  shade.set_color({0.1f, 0.05f, 0.05f, 0.9f});
  // Keeps the banner from catching presses meant for what lies under it.
  shade.set_raycast_target(false);
  engine::game_object& words = s.create_object("Text", &panel);
  auto& area = words.add_component<engine::rect_layout>();
  area.set_anchors({0, 0}, {1, 1});
  // Negative deltas shrink the stretched area: 160 - 20 leaves 140 units of height for text.
  area.set_size_delta({-40, -20});
  auto& label = words.add_component<engine::text_label>();
  label.set_text(std::move(text));
  label.set_font_size(28);
  label.set_alignment(engine::text_anchor::middle_center);
  label.set_wrap(true);
  label.set_raycast_target(false);
}

}  // namespace trackshot
