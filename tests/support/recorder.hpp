/*
 * Turns the callbacks a component receives into an ordered list of text lines that a test can
 * compare. Each callback writes its line first and then runs its hook, if it has one, so whatever
 * a hook causes is listed after the callback that led to it. Recorders given the same journal
 * share one list, which shows their order relative to each other.
 */
#pragma once
// A component that records its callbacks as text, to show the lifecycle in tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace test_support {

struct journal {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
  // Empties the journal, so the next take returns only what came after this one.
  [[nodiscard]] std::vector<std::string> take() { return std::exchange(lines, {}); }
};

class recorder : public engine::behaviour<recorder> {
 public:
  static constexpr std::string_view component_name = "Recorder";
  recorder() = default;
  recorder(journal* j, std::string label) : log(j), label(std::move(label)) {}

  // Not owned. The journal must outlive the component, because on_destroyed still writes to it.
  journal* log = nullptr;
  std::string label;
  // Silences the per-frame lines only; on_frame_hook still runs.
  bool record_frames = true;
  std::function<void(recorder&)> on_created_hook, on_first_frame_hook, on_frame_hook;
  engine::Ref<engine::game_object> target;

  void fields(engine::field_visitor& v) override { engine::field(v, "target", target); }
  void on_created() override {
    note("created");
    if (on_created_hook) on_created_hook(*this);
  }
  void on_enabled() override { note("enabled"); }
  void on_disabled() override { note("disabled"); }
  void on_first_frame() override {
    note("first_frame");
    if (on_first_frame_hook) on_first_frame_hook(*this);
  }
  void on_frame() override {
    if (record_frames) note("frame");
    if (on_frame_hook) on_frame_hook(*this);
  }
  void on_physics_step() override {
    if (record_frames) note("physics_step");
  }
  void on_late_frame() override {
    if (record_frames) note("late_frame");
  }
  void on_destroyed() override { note("destroyed"); }

 private:
  void note(const char* what) {
    if (log) log->add(label + "." + what);
  }
};

}  // namespace test_support
