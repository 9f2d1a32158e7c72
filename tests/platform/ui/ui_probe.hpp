#pragma once
// A component with operations that UI bindings call, recording each call as text.

#include <string>
#include <vector>

#include "platform/data/component_registry.hpp"
#include "platform/ui/ui_system.hpp"

namespace ui_test {

class ui_probe : public engine::behaviour<ui_probe> {
 public:
  static constexpr std::string_view component_name = "UiProbe";

  std::vector<std::string> calls;

  void add(int amount, std::string note) { calls.push_back("add " + std::to_string(amount) + " " + note); }
  void ping() { calls.push_back("ping"); }
  void check(std::string code) { calls.push_back("check " + code); }

  static void describe(engine::operations<ui_probe>& ops) {
    ops.add("add", &ui_probe::add);
    ops.add("ping", &ui_probe::ping);
    ops.add("check", &ui_probe::check);
  }
};

// Installs a registry that knows the probe for the life of a test.
class probe_registry {
 public:
  probe_registry() {
    registry.add<ui_probe>();
    engine::ui_system::set_registry(&registry);
  }
  ~probe_registry() { engine::ui_system::set_registry(nullptr); }
  probe_registry(const probe_registry&) = delete;
  probe_registry& operator=(const probe_registry&) = delete;

  engine::component_registry registry;
};

inline engine::ui_binding bind(engine::game_object& target, std::string op, std::string args = "") {
  engine::ui_binding b;
  b.target = target;
  b.component = "UiProbe";
  b.operation = std::move(op);
  b.arguments = std::move(args);
  return b;
}

}  // namespace ui_test
