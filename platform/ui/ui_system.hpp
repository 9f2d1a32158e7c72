#pragma once
// The scene's UI: lays out every canvas for the screen size and turns the frame's touches into
// pointer events on UI elements.
//
// Each frame_begin: layout (rects follow the screen size), then for every touch a raycast
// against the raycast targets of active canvases (the topmost, i.e. the last drawn, wins), and
// the press, drag, release and click go to the pointer_listener components of the hit object
// or of its nearest ancestor that has any, each call through scene::dispatch. The focused entry
// field then reads the keyboard.

#include <memory>
#include <optional>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene_system.hpp"
#include "platform/ui/pointer_listener.hpp"

namespace engine {

class scene;
class game_object;
class canvas;
class component_registry;
class input_field;
class input_state;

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

  vec2 screen_size_{0, 0};
  std::vector<Ref<canvas>> canvases_;
  std::vector<press> presses_;
  Ref<input_field> focused_;
};

}  // namespace engine
