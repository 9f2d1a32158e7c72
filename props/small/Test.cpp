/*
 * Returns at once unless space went down this frame, so other frames use up no random numbers.
 * Integer bounds give whole-number draws, and the copy's removal is scheduled as it is made.
 */
#include "props/small/Test.hpp"

#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot {

namespace {
constexpr float copy_lifetime = 5;
}

void Test::on_frame() {
  engine::scene& s = scene_ref();
  if (!engine::input_state::of(s).key_down("space")) return;
  engine::random_source& random = s.random();
  const int a = random.range(-20, 20);
  const int b = random.range(-15, 15);
  const int c = random.range(0, 30);
  engine::game_object& copy = s.instantiate(*testObject, {float(a), float(b), float(c)}, engine::quat(1, 0, 0, 0));
  s.destroy(copy, copy_lifetime);
}

}  // namespace trackshot
