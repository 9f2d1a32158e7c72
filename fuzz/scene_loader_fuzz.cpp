// Feeds arbitrary bytes to the scene loader as a scene file (templates found beside the game's
// own scenes). Whatever they hold, loading reports problems as values and never crashes,
// hangs or leaks; a scene that loads, written back and loaded again, has the same objects
// with the same fields.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/game_components.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/data/scene_loader.hpp"
#include "platform/data/scene_writer.hpp"
#include "platform/scene/scene.hpp"

namespace {

enum class fuzz_kind { first, second };
std::span<const std::string_view> enum_names(fuzz_kind) {
  static constexpr std::string_view names[] = {"first", "second"};
  return names;
}

struct fuzz_record {
  static constexpr std::string_view record_name = "fuzz_record";
  float value = 0;
  engine::Ref<engine::game_object> owner;
  void fields(engine::field_visitor& v) {
    engine::field(v, "value", value);
    engine::field(v, "owner", owner);
  }
};

// One field of every kind, so that every reader path is reached.
class fuzz_probe : public engine::behaviour<fuzz_probe> {
 public:
  static constexpr std::string_view component_name = "fuzz_probe";
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  engine::vec2 v2{0};
  engine::vec3 v3{0};
  engine::quat q{1, 0, 0, 0};
  engine::color c{};
  engine::layer_mask m{};
  fuzz_kind k = fuzz_kind::first;
  engine::Ref<engine::game_object> o;
  engine::Ref<engine::transform> t;
  engine::Ref<fuzz_probe> p;
  std::vector<int> li;
  std::vector<engine::Ref<engine::game_object>> lo;
  fuzz_record r;
  std::vector<fuzz_record> lr;
  void fields(engine::field_visitor& v) override {
    engine::field(v, "b", b);
    engine::field(v, "i", i);
    engine::field(v, "f", f);
    engine::field(v, "s", s);
    engine::field(v, "v2", v2);
    engine::field(v, "v3", v3);
    engine::field(v, "q", q);
    engine::field(v, "c", c);
    engine::field(v, "m", m);
    engine::field(v, "k", k);
    engine::field(v, "o", o);
    engine::field(v, "t", t);
    engine::field(v, "p", p);
    engine::field(v, "li", li);
    engine::field(v, "lo", lo);
    engine::field(v, "r", r);
    engine::field(v, "lr", lr);
  }
};

const engine::component_registry& registry() {
  static const engine::component_registry r = [] {
    engine::component_registry reg;
    engine::register_builtin_components(reg);
    trackshot::register_game_components(reg);
    reg.add<fuzz_probe>();
    return reg;
  }();
  return r;
}

engine::scene_load_result load(std::string_view text) {
  engine::scene_load_options options;
  options.max_objects = 5000;
  // The scene is built but not started: what its components do once running is theirs to test.
  options.start = false;
  return engine::scene_loader(registry()).load_text(text, "fuzz.scene.json", TRACKSHOT_SOURCE_DIR "/scenes",
                                                    std::move(options));
}

// The live objects as the writer sees them, with the layer names the file declared.
nlohmann::json written(const engine::scene& s, const nlohmann::json& layers) {
  nlohmann::json objects = nlohmann::json::array();
  for (const engine::transform* root : s.root_transforms()) objects.push_back(engine::write_object(root->object()));
  nlohmann::json file = {{"objects", std::move(objects)}};
  if (!layers.is_null()) file["layers"] = layers;
  return file;
}

// Angles pass through a quaternion between two writes, so the last digits of a float may move.
bool same_but_rounding(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number_float() && b.is_number()) {
    const double x = a.get<double>(), y = b.get<double>();
    return std::abs(x - y) <= 1e-3 * std::max(1.0, std::abs(y));
  }
  if (a.type() != b.type() || a.size() != b.size()) return a == b;
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!same_but_rounding(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || !same_but_rounding(it.value(), b[it.key()])) return false;
    return true;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto first = load(text);
  if (!first.ok()) {
    if (first.errors.empty()) __builtin_trap();  // a failure must say why
    return 0;
  }
  const nlohmann::json source = nlohmann::json::parse(text, nullptr, false, true);
  if (source.is_discarded()) return 0;  // the loader's reader is more lenient: no layers to carry
  const nlohmann::json layers = source.is_object() && source.contains("layers") ? source["layers"] : nlohmann::json();
  const nlohmann::json once = written(*first.loaded, layers);
  const auto second = load(once.dump());
  if (!second.ok()) __builtin_trap();  // what the writer wrote must load
  if (!same_but_rounding(written(*second.loaded, layers), once)) __builtin_trap();
  return 0;
}
