#pragma once
// The automation script (docs/automation.md): one command a line, one JSON object back a line,
// {"ok":true,...} or {"ok":false,"error":"..."}. A malformed line gets an error answer that
// names what is wrong, and the run goes on. Tests, bots, benchmarks and bug reports use it.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/scene_runner.hpp"

namespace engine {

class automation {
 public:
  // Takes a picture of the current frame into a PNG file; false with *error saying why.
  using screenshot_function = std::function<bool(const std::filesystem::path&, std::string* error)>;

  // A command the app adds (the game's autoplay bot): it gets the rest of the line and
  // answers as the built-in ones do, {"ok":true,...} or {"ok":false,"error":"..."}.
  using command_function = std::function<nlohmann::json(std::string_view rest)>;

  explicit automation(scene_runner& runner) : runner_(runner) { add_object_edits(); }

  void set_screenshot(screenshot_function f) { screenshot_ = std::move(f); }
  // The built-in commands keep their words: a name they use is refused (false).
  bool add_command(std::string name, std::string usage, command_function f);

  // The answer to one line; null for a blank line or a comment (a line starting with '#').
  [[nodiscard]] nlohmann::json run_line(std::string_view line);
  // Answers every line of `in` on `out` until the input ends or a `quit`.
  void run(std::istream& in, std::ostream& out);
  [[nodiscard]] bool quit_requested() const { return quit_; }

 private:
  using json = nlohmann::json;
  json dispatch(std::string_view command, std::string_view rest);
  json frames(std::string_view rest);
  json seconds(std::string_view rest);
  json call(std::string_view rest);
  json get(std::string_view rest);
  json set(std::string_view rest);
  json object(std::string_view rest);
  json tag(std::string_view rest);
  json find(std::string_view rest);
  json key(std::string_view rest);
  json keys(std::string_view rest);
  json touch(std::string_view rest);
  json mouse(std::string_view rest);
  json press(std::string_view rest, bool down);
  json press_key(std::string_view rest);
  json release_key(std::string_view rest);
  json click(std::string_view rest);
  json type(std::string_view rest, bool submit);
  json type_text(std::string_view rest);
  json submit_text(std::string_view rest);
  json log(std::string_view rest);
  json reload(std::string_view rest);
  json screenshot(std::string_view rest);
  json timescale(std::string_view rest);
  json missing(std::string_view rest);
  json time(std::string_view rest);
  json help(std::string_view rest);
  json quit(std::string_view rest);

  // "active" and "transform": the edits a workbench makes to an object (automation_edits.cpp).
  void add_object_edits();
  json run_frames(long long n);
  scene& current();

  struct builtin;
  static const builtin builtins[];
  struct added_command {
    std::string name, usage;
    command_function run;
  };

  scene_runner& runner_;
  screenshot_function screenshot_;
  std::vector<added_command> added_;
  bool quit_ = false;
};

}  // namespace engine
