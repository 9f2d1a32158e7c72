// Linked against trackshot_core alone: the core must build a scene from a file, run its frames
// and keep keys without any window, physics or navigation library. Exits 0 when it does.

#include <cstdio>

#include "platform/data/builtin_components.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"

int main() {
  engine::component_registry registry;
  engine::register_anim_components(registry);
  engine::register_audio_components(registry);
  engine::register_input_components(registry);
  engine::register_ui_components(registry);
  engine::register_scene_components(registry);
  constexpr const char* text = R"({"objects": [
    {"name": "Walker", "components": [{"type": "Animator", "states": [{"name": "Idle", "length": 1}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}]}]})";
  auto result = engine::scene_loader(registry).load_text(text, "core.scene.json", ".", {});
  if (!result.ok()) {
    std::fprintf(stderr, "%s\n", result.message().c_str());
    return 1;
  }
  engine::scene& s = *result.loaded;
  s.keys().set_int("Coins", 3);
  for (int i = 0; i < 10; ++i) s.run_frame(1.0f / 60);
  const bool ok = s.keys().get_int("Coins") == 3 && s.find("/Walker") && s.clock().frame() == 10;
  std::puts(ok ? "core link check: the core runs alone" : "core link check: the core failed");
  return ok ? 0 : 1;
}
