// Scene load: parse, build, bind references and start a scene of 2,000 objects, the size of
// the game scene with every level in it.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/data/component_registry.hpp"
#include "platform/data/scene_loader.hpp"

namespace {

// Nested record inside bench_guard. The strings given to field are the keys make_scene writes in
// each "Health" object, so a rename has to be made in both places.
struct bench_stat {
  static constexpr std::string_view record_name = "bench_stat";
  float MaxValue = 100;
  float Value = 100;
  void fields(engine::field_visitor& v) {
    engine::field(v, "MaxValue", MaxValue);
    engine::field(v, "Value", Value);
  }
};

// About as many fields as a typical enemy: numbers, a vector, a reference, a list, a record.
class bench_guard : public engine::behaviour<bench_guard> {
 public:
  // Has to equal the "type" strings and the override key in make_scene, which name the component
  // by this text.
  static constexpr std::string_view component_name = "bench_guard";
  int MyHealth = 100;
  float Speed = 2;
  bool Alert = false;
  std::string Anim = "Idle";
  engine::vec3 Aim{0};
  engine::Ref<engine::game_object> Player;
  std::vector<engine::Ref<engine::transform>> Points;
  bench_stat Health;
  // Pairs each JSON key with its member. make_scene writes all of these keys except Alert.
  void fields(engine::field_visitor& v) override {
    engine::field(v, "MyHealth", MyHealth);
    engine::field(v, "Speed", Speed);
    engine::field(v, "Alert", Alert);
    engine::field(v, "Anim", Anim);
    engine::field(v, "Aim", Aim);
    engine::field(v, "Player", Player);
    engine::field(v, "Points", Points);
    engine::field(v, "Health", Health);
  }
};

// 20 levels of 99 objects each plus their roots and a player: 2,001 objects, a tenth of them
// template copies with overrides.
std::string make_scene() {
  std::string s = R"({"templates": [{"id": "guard", "name": "Guard", "tag": "Enemy", "components": [
      {"type": "bench_guard", "Player": "#player", "Health": {"MaxValue": 100, "Value": 100}}],
      "children": [{"name": "Head", "id": "head"}]}],
    "objects": [{"name": "Player", "id": "player", "tag": "Player"})";
  for (int level = 0; level < 20; ++level) {
    // Only level 0 is active, but the text of the other 19 is just as long and is parsed too. The
    // leading comma is always valid because the Player object comes first.
    s += R"(, {"name": "Level )" + std::to_string(level) + R"(", "active": )" + (level == 0 ? "true" : "false") +
         R"(, "children": [)";
    for (int i = 0; i < 99; ++i) {
      if (i) s += ",";
      const std::string id = "l" + std::to_string(level) + "_" + std::to_string(i);
      // Picks i = 9, 19, ... 89, so nine template copies in each level.
      if (i % 10 == 9) {
        s += R"({"template": "guard", "id": ")" + id + R"(", "position": [)" + std::to_string(i) +
             R"(, 0, 3], "overrides": {"": {"bench_guard": {"MyHealth": 150}}}})";
      } else {
        // Points at the object before, so references cross between plain objects and template
        // copies: l0_10 refers to l0_9, a copy. The first object of a level has none before it and
        // refers to itself.
        const std::string prev = "l" + std::to_string(level) + "_" + std::to_string(i > 0 ? i - 1 : 0);
        s += R"({"name": "Point )" + std::to_string(i) + R"(", "id": ")" + id + R"(", "position": [)" +
             std::to_string(i) + R"(, 0, 1], "rotation": [0, 90, 0], "components": [{"type": "bench_guard",
             "MyHealth": 100, "Speed": 2.5, "Anim": "Walk", "Aim": [0, 1, 0], "Player": "#player",
             "Points": ["#)" + prev + R"(", "/Player"], "Health": {"MaxValue": 80, "Value": 80}}]})";
      }
    }
    s += "]}";
  }
  return s + "]}";
}

void BM_SceneLoad2000Objects(benchmark::State& state) {
  engine::component_registry registry;
  registry.add<bench_guard>();
  // Built once outside the loop, so making the text is not timed.
  const std::string text = make_scene();
  const engine::scene_loader loader(registry);
  std::size_t objects = 0;
  for (auto _ : state) {
    auto result = loader.load_text(text, "bench.scene.json", ".");
    if (!result.ok()) {
      state.SkipWithError(result.message().c_str());
      return;
    }
    // Read before the reset below, which lets go of the scene.
    objects = result.loaded->object_count();
    // Without the explicit reset inside the pause, result would destroy the scene at the end of
    // the loop body, and teardown would count as load time.
    state.PauseTiming();
    result.loaded.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = double(objects);
  state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_SceneLoad2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
