#pragma once
// The scene's UI: lays out every canvas for the screen size and turns the frame's touches into
// pointer events on UI elements.
//
// Each frame_begin: layout (rects follow the screen size), then for every touch a raycast
// against the raycast targets of active canvases (the topmost, i.e. the last drawn, wins), and
// the press, drag, release and click go to the pointer_listener components of the hit object
// or of its nearest ancestor that has any, each call through scene::dispatch. The focused entry
// field then reads the keyboard.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/rect.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene_system.hpp"
#include "platform/ui/pointer_listener.hpp"
#include "platform/ui/text_layout_cache.hpp"

namespace engine {

class scene;
class game_object;
class canvas;
class component_registry;
class input_field;
class input_state;
class rect_layout;
class slider;
class transform;

class ui_system : public scene_system {
 public:
  static constexpr system_slot slot = system_slot::ui;
  // Pixels a pressed pointer moves before a drag begins.
  static constexpr float default_drag_threshold = 10;

  // The scene's instance, added on first use.
  static ui_system& of(scene& s);

  // The registry that UI bindings of a scene call operations through: the scene's services'
  // (a loaded scene has its loader's), else the one set for scenes built in code. Without one,
  // bindings fail with a message saying so.
  static void set_registry(const component_registry* registry);
  [[nodiscard]] static const component_registry* registry(const scene& s);
  // The one set for scenes built in code.
  [[nodiscard]] static const component_registry* registry();

  void frame_begin(scene& s) override;

  // Lays out every canvas for this screen size (pixels).
  void layout(scene& s, vec2 screen_size);
  [[nodiscard]] vec2 screen_size() const { return screen_size_; }

  // The topmost raycast target under a screen point, or null.
  [[nodiscard]] game_object* raycast(scene& s, vec2 screen_point) const;
  // The object that gets a hit object's pointer events: itself or its nearest listening ancestor.
  [[nodiscard]] static game_object* listener_for(game_object* hit);
  // Active root canvases in drawing order (sorting order, then scene order).
  [[nodiscard]] static std::vector<canvas*> canvases_in_order(scene& s);
  // The same for this system's canvases, in a list it keeps (valid until the next call).
  [[nodiscard]] const std::vector<canvas*>& ordered_canvases(scene& s);
  // How many times the elements were placed (frames in which nothing changed place none).
  [[nodiscard]] std::uint64_t layout_walks() const { return layout_walks_; }
  // Text layouts kept from frame to frame for the UI's draw.
  [[nodiscard]] text_layout_cache& text_cache() { return text_cache_; }

  // Canvases announce themselves when created, so a frame never walks the whole scene.
  void add_canvas(canvas& c);
  void remove_canvas(canvas& c);

  enum class pointer_event_kind { down, up, begin_drag, drag, end_drag, click };
  // Sends one event to every live pointer_listener on the object, each through scene::dispatch.
  static void deliver(scene& s, game_object& target, pointer_event_kind kind, const pointer_event& e);

  // The entry field that has the keyboard; giving it to one takes it from the other.
  [[nodiscard]] input_field* focused_field() const;
  void set_focused_field(input_field* f);

  float drag_threshold = default_drag_threshold;

 private:
  struct press {
    int pointer_id;
    Ref<game_object> target;
    vec2 press_position;
    vec2 last_position;
    bool dragging;
  };
  void handle_touches(scene& s, const input_state& in);
  void pointer_began(scene& s, int id, vec2 pos);
  void pointer_moved(scene& s, press& p, vec2 pos);
  void pointer_ended(scene& s, press& p, vec2 pos, bool canceled);
  [[nodiscard]] press* find_press(int id);
  void drop_focus_unless(game_object* pressed);

  [[nodiscard]] static std::vector<canvas*> known_canvases(scene& s);

  // The layout walk, kept between frames while the hierarchy stays as it is: the nodes of each
  // root canvas in walk order, with what layout calls on each found once.
  struct layout_node {
    game_object* object;
    rect_layout* layout;  // the object's rect_layout, or null
    int parent;           // index of the parent's node, -1 for the canvas's own
    std::uint32_t first_part, part_count;
    std::uint32_t end;    // index past the node's subtree
  };
  struct layout_part {
    slider* bar;
    input_field* field;
  };
  struct layout_tree {
    canvas* root;
    std::size_t begin, end;
  };
  void build_layout_walk(scene& s);
  void add_layout_nodes(transform& t, int parent);
  void run_layout_parts(const layout_tree& tree);
  void run_layout_walk(const layout_tree& tree);
  [[nodiscard]] bool layout_inputs_changed(const scene& s, vec2 screen, bool rebuilt) const;

  struct placed_canvas {
    canvas* c;
    std::vector<int> position;  // sibling indices from the root down
  };
  std::vector<placed_canvas> placed_canvases_;
  std::vector<const placed_canvas*> order_scratch_;
  std::vector<canvas*> ordered_;
  std::uint64_t order_structure_ = ~std::uint64_t{0}, order_canvases_ = ~std::uint64_t{0};
  text_layout_cache text_cache_;

  std::vector<layout_node> layout_nodes_;
  std::vector<layout_part> layout_parts_;
  std::vector<layout_tree> layout_trees_;
  std::vector<rect> layout_rects_;
  std::uint64_t layout_structure_ = ~std::uint64_t{0};
  // What the last walk saw: it is walked again only when one of them moved on.
  std::uint64_t walked_inputs_ = ~std::uint64_t{0}, walked_activations_ = ~std::uint64_t{0};
  vec2 walked_screen_{-1, -1};
  std::uint64_t layout_walks_ = 0;
  std::uint64_t canvases_changed_ = 0, layout_canvases_ = ~std::uint64_t{0};

  vec2 screen_size_{0, 0};
  std::vector<Ref<canvas>> canvases_;
  std::vector<press> presses_;
  Ref<input_field> focused_;
};

}  // namespace engine
