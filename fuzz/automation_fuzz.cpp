// Feeds arbitrary bytes to the automation script as one script (a command a line) on a small
// scene with physics, UI, sound and an inactive object. Every line gets one answer that says
// whether it worked, and a failure always says why; nothing crashes, hangs or leaks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/game_components.hpp"
#include "platform/app/automation.hpp"
#include "platform/data/builtin_components.hpp"
#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/store/key_store.hpp"

namespace {

constexpr std::size_t max_lines = 64;
constexpr double max_frames_per_line = 120;

const engine::component_registry& registry() {
  static const engine::component_registry r = [] {
    engine::component_registry reg;
    engine::register_builtin_components(reg);
    trackshot::register_game_components(reg);
    return reg;
  }();
  return r;
}

// Long runs of frames only slow the fuzzer down: what a frame does is the same each time.
bool too_slow(std::string_view line) {
  const auto space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  if (word != "frames" && word != "seconds") return false;
  if (space == std::string_view::npos) return false;
  const double n = std::atof(std::string(line.substr(space + 1)).c_str());
  return !(n >= 0 && n * (word == "seconds" ? 60 : 1) <= max_frames_per_line);
}

void check_answer(const nlohmann::json& answer) {
  if (answer.is_null()) return;  // a blank line or a comment
  if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) std::abort();
  if (!answer["ok"].get<bool>()) {
    const auto error = answer.find("error");
    if (error == answer.end() || !error->is_string() || error->get<std::string>().empty()) std::abort();
  }
  (void)answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static engine::log::quiet_scope quiet;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::key_store keys = engine::key_store::in_memory();
  engine::input_state input;
  engine::scene_services services;
  services.keys = &keys;
  services.input = &input;
  engine::scene_runner runner(registry(), services,
                              engine::scene_runner::settings{TRACKSHOT_SOURCE_DIR "/fuzz/fixtures/automation.scene.json"});
  if (!runner.load().empty()) std::abort();  // the fixture itself must load
  engine::automation script(runner);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t n = 0; n < max_lines && !text.empty() && !script.quit_requested(); ++n) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (too_slow(line)) continue;
    check_answer(script.run_line(line));
  }
  return 0;
}
