/*
 * Runs a text script against the running scene and answers each command line with one JSON object.
 * run reads the lines and passes them to run_line, which checks their bounds and has dispatch pick
 * the command by its first word, from the built-in table and then from the commands added at run
 * time. A command method parses the rest of the line with the helpers above it, acts on the
 * runner's current scene or services, and reports trouble by throwing through fail, which run_line
 * turns into an error answer. Touch, mouse and key commands only change the input state; among the
 * built-ins it is frames and seconds that step the runner, so a script sends its input first and
 * then runs frames.
 */
#include "platform/app/automation.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "platform/diag/log.hpp"
#include "platform/data/field_values.hpp"
#include "platform/data/json_field_reader.hpp"
#include "platform/data/json_field_writer.hpp"
#include "platform/data/reference_binding.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/layers.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/ui_events.hpp"

namespace engine {
namespace {

using json = nlohmann::json;

// A malformed line or a failed command; run_line turns it into {"ok":false,"error":...}.
struct script_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Leaves the command from any depth of helper calls, so helpers return only good values and their
// callers need no error checks. It must be called under run_line's try block, where the message
// becomes the answer's error text.
[[noreturn]] void fail(const std::string& message) { throw script_error(message); }

// Bounds on what one line may hold, so that a hostile script answers with an error instead of
// exhausting the stack or the memory.
constexpr std::size_t max_line_bytes = 1 << 20;
constexpr int max_value_depth = 64;
constexpr long long max_path_index = 1'000'000;

// The deepest nesting of brackets outside strings.
int nesting_depth(std::string_view s) {
  // The scan is a plain loop, so its own stack use does not grow with the nesting it measures. As
  // an example, [{"a":[1]}] gives 3.
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (in_string) {
      // Skips the escaped character, so that \" inside a string does not end it.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Runs before dispatch, so no JSON parser sees a line that is too long or too deep. Both limits
// are inclusive: 1048576 bytes and 64 levels pass, 65 levels fail.
void check_line_bounds(std::string_view line) {
  if (line.size() > max_line_bytes)
    fail("the line is " + std::to_string(line.size()) + " bytes long; a line holds at most " +
         std::to_string(max_line_bytes));
  if (const int depth = nesting_depth(line); depth > max_value_depth)
    fail("a value nests " + std::to_string(depth) + " levels deep; values nest at most " +
         std::to_string(max_value_depth) + " levels");
}

// Each "Name[n]" step of a path names an index from 0 to max_path_index.
void check_path_indices(std::string_view path) {
  // Pairs each closing bracket with the nearest opening one before it. Brackets that hold anything
  // but digits are left alone as part of a name: in "Level[3]/Door[x]" the 3 is checked and the x
  // passes.
  for (std::size_t end = path.find(']'); end != std::string_view::npos; end = path.find(']', end + 1)) {
    const auto open = path.rfind('[', end);
    if (open == std::string_view::npos) continue;
    const std::string_view digits = path.substr(open + 1, end - open - 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    // The digit count is tested first, so stoll cannot overflow on a long run of digits. The
    // largest index, 1000000, has exactly seven.
    if (digits.size() > 7 || std::stoll(std::string(digits)) > max_path_index)
      fail("the index [" + std::string(digits) + "] in '" + std::string(path) + "' is out of range: an index is 0 to " +
           std::to_string(max_path_index));
  }
}

// Returns a view into the same text, as the other splitting helpers do, so the line must outlive
// what is cut from it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first word and the rest after it.
std::pair<std::string_view, std::string_view> split_word(std::string_view s) {
  // Trimming first means that a run of blanks never yields an empty word while text is left. An
  // empty first word therefore means the text is used up, which is what ends the loop in words.
  s = trim(s);
  const auto space = s.find_first_of(" \t");
  if (space == std::string_view::npos) return {s, {}};
  return {s.substr(0, space), trim(s.substr(space))};
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  for (auto [w, rest] = split_word(s); !w.empty(); std::tie(w, rest) = split_word(rest)) out.push_back(w);
  return out;
}

// The whole word must be consumed, so "12a", "1.5" and "+3" are refused, and so are an empty word
// and a value too large for long long. The text in what opens the error message.
long long to_integer(std::string_view w, const char* what) {
  long long v = 0;
  auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  if (r.ec != std::errc() || r.ptr != w.data() + w.size())
    fail(std::string(what) + " must be an integer, got '" + std::string(w) + "'");
  return v;
}

// Follows JSON's number syntax: "1e3" is read, while ".5", "+1" and "nan" are refused. The finite
// check is made on the double, before the value is narrowed to float.
float to_number(std::string_view w, const char* what) {
  const json j = json::parse(w, nullptr, false);
  if (j.is_discarded() || !j.is_number() || !std::isfinite(j.get<double>()))
    fail(std::string(what) + " must be a number, got '" + std::string(w) + "'");
  return j.get<float>();
}

// The end of the JSON value that starts `s` (a string or a bracketed value), or npos.
std::size_t value_end(std::string_view s) {
  // Returns the position just past the value: for [1, "a]b"] rest it is 10, because the bracket
  // inside the string does not count.
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
        // A quote that closes at depth 0 ends a value that is itself a string; inside brackets the
        // scan goes on.
        if (depth == 0) return i + 1;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      // Square and curly brackets share one counter, so a mismatched pair such as [} also counts
      // as closed here. The callers parse the piece afterwards and refuse it there.
      if (--depth == 0) return i + 1;
    }
  }
  return std::string_view::npos;
}

// Arguments as JSON values; a word that is not JSON is a string.
std::vector<json> parse_args(std::string_view s) {
  std::vector<json> out;
  // Each round takes one value off the front, so 3 [1, 2] left gives the number 3, a list of two
  // numbers and the string "left". Only quoted and bracketed values may hold blanks.
  for (s = trim(s); !s.empty(); s = trim(s)) {
    const char c = s.front();
    std::size_t end;
    if (c == '"' || c == '[' || c == '{') {
      end = value_end(s);
      if (end == std::string_view::npos)
        fail("argument " + std::to_string(out.size() + 1) + " is not closed: " + std::string(s));
    } else {
      // find_first_of gives npos for the last word, and the min turns that into the end of the
      // text.
      end = std::min(s.find_first_of(" \t"), s.size());
    }
    const std::string_view token = s.substr(0, end);
    json j = json::parse(token, nullptr, false);
    if (j.is_discarded()) {
      // Text that opens like JSON but does not parse is an error rather than a string, so a typing
      // slip inside brackets does not reach the operation as plain text.
      if (c == '"' || c == '[' || c == '{')
        fail("argument " + std::to_string(out.size() + 1) + " is not valid JSON: " + std::string(token));
      j = std::string(token);
    }
    out.push_back(std::move(j));
    s.remove_prefix(end);
  }
  return out;
}

// One JSON value, or the whole text as a string when it is not JSON.
json parse_value(std::string_view s) {
  // Unlike parse_args, this takes all of the text as one value: hello world becomes a single
  // string, while true and 3 keep their JSON types.
  s = trim(s);
  if (s.empty()) fail("a value is missing");
  json j = json::parse(s, nullptr, false);
  if (!j.is_discarded()) return j;
  const char c = s.front();
  if (c == '"' || c == '[' || c == '{') fail("the value is not valid JSON: " + std::string(s));
  return std::string(s);
}

// A quoted path ("\"/Level 3/Door\" rest") or the text as it is.
std::optional<std::pair<std::string, std::string_view>> quoted(std::string_view s) {
  // An empty optional means that the text does not start with a quote and the caller has to find
  // the end of the path itself. A path that opens a quote but is malformed fails outright.
  s = trim(s);
  if (s.empty() || s.front() != '"') return std::nullopt;
  const std::size_t end = value_end(s);
  if (end == std::string_view::npos) fail("the quoted path is not closed");
  const json j = json::parse(s.substr(0, end), nullptr, false);
  if (j.is_discarded() || !j.is_string()) fail("the quoted path is not a valid JSON string");
  return std::pair{j.get<std::string>(), trim(s.substr(end))};
}

// Never returns without an object: an empty path and a path that finds nothing both end the
// command. The index check is for paths, so a name starting with # skips it.
game_object& find_object(scene& s, std::string_view path) {
  path = trim(path);
  if (path.empty()) fail("an object path or #id is missing");
  if (path.front() != '#') check_path_indices(path);
  game_object* o = s.find(path);
  if (!o) fail("no object at '" + std::string(path) + "'");
  return *o;
}

// "Type" or "Type[n]" -> the n-th component of that type.
component* find_typed(const game_object& o, std::string_view type) {
  int index = 0;
  // Splits off the index: "Door[1]" has its bracket at 4 and a size of 7, which leaves one digit
  // and the type "Door". Without brackets the index stays 0 and the first match is taken.
  if (type.size() > 2 && type.back() == ']') {
    const auto open = type.rfind('[');
    if (open != std::string_view::npos) {
      const long long n = to_integer(type.substr(open + 1, type.size() - open - 2), "the component index");
      if (n < 0 || n > max_path_index)
        fail("the component index " + std::to_string(n) + " is out of range: an index is 0 to " +
             std::to_string(max_path_index));
      index = static_cast<int>(n);
      type = type.substr(0, open);
    }
  }
  int seen = 0;
  // The increment comes last in the condition, so only live components of the right type are
  // counted. One that is about to be destroyed takes up no index.
  for (const auto& c : o.components())
    if (c->type_name() == type && !c->destroy_pending() && seen++ == index) return c.get();
  return nullptr;
}

// What locate found for one command. The pointers are not owned, and tail is a view into the
// script line, so the struct must not outlive the command.
struct member_target {
  game_object* object;
  component* comp;
  std::string type;
  std::vector<std::string> members;  // "Field", then record members or list indices
  std::string_view tail;
};

// Needs text on both sides of the dot, so a word that passes has at least one member character. An
// index after the type is ignored for the lookup: "Mover[1].speed" asks for Mover.
bool names_type(const component_registry& reg, std::string_view word) {
  const auto dot = word.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == word.size()) return false;
  std::string_view type = word.substr(0, dot);
  if (const auto open = type.find('['); open != std::string_view::npos) type = type.substr(0, open);
  return reg.find(type) != nullptr;
}

// "PATH Type.member[.sub] TAIL": a path may hold spaces, so it ends before the first word
// that names a registered type and a member, where what comes before names an object.
member_target locate(scene& s, const component_registry& reg, std::string_view rest, const char* usage) {
  std::string path;
  std::string_view after;
  if (auto q = quoted(rest)) {
    path = q->first;
    after = q->second;
  } else {
    rest = trim(rest);
    std::optional<std::string_view> first_typed;  // the text before the first Type.member word
    // Tries the cuts from left to right and stops at the first that fits. In "/Level 3/Door
    // Door.Open 2" the cut after "/Level" is passed over, since "3/Door" names no type; the next
    // gives the path "/Level 3/Door" and leaves "Door.Open 2". That needs Door to be registered
    // and the object to exist.
    for (std::size_t pos = rest.find(' '); pos != std::string_view::npos; pos = rest.find(' ', pos + 1)) {
      const std::string_view candidate = trim(rest.substr(0, pos));
      if (!names_type(reg, split_word(rest.substr(pos)).first)) continue;
      if (!first_typed) first_typed = candidate;
      if (s.find(candidate)) {
        path = std::string(candidate);
        after = trim(rest.substr(pos));
        break;
      }
    }
    // Picks the most useful error: a known type after a path that finds nothing blames the path, a
    // dotted word with no known type blames the type, and otherwise the command's usage is shown.
    if (path.empty()) {
      if (first_typed) fail("no object at '" + std::string(*first_typed) + "'");
      for (auto w : words(rest))
        if (const auto dot = w.find('.'); dot != std::string_view::npos && dot > 0)
          fail("'" + std::string(w.substr(0, dot)) + "' is not a registered component type");
      fail(std::string("expected ") + usage);
    }
  }
  auto [member_word, tail] = split_word(after);
  // A quoted path skipped the search above, so its member word is tested here for the first time.
  if (!names_type(reg, member_word)) fail(std::string("expected ") + usage);
  member_target t;
  t.object = &find_object(s, path);
  std::string_view m = member_word;
  const auto dot = m.find('.');
  t.type = std::string(m.substr(0, dot));
  t.comp = find_typed(*t.object, t.type);
  if (!t.comp) fail("'" + t.object->path() + "' has no " + t.type + " component");
  // Cuts the member path at its dots: "Body.size.x" gives the type "Body" and the members "size"
  // and "x". names_type has made sure there is something after the first dot, so callers may read
  // members[0].
  for (std::string_view rest_m = m.substr(dot + 1); !rest_m.empty();) {
    const auto d = rest_m.find('.');
    t.members.emplace_back(rest_m.substr(0, d));
    rest_m = d == std::string_view::npos ? std::string_view() : rest_m.substr(d + 1);
  }
  t.tail = tail;
  return t;
}

// Binds references at once against the live scene.
class live_references final : public reference_sink {
 public:
  explicit live_references(scene& s) : scene_(s) {}
  void reference(ref_base& ref, const ref_type& type, const field_value& value, const std::string& field) override {
    const std::string& text = value.node.json().get_ref<const std::string&>();
    game_object* target = scene_.find(text);
    if (!target) {
      // Errors are gathered instead of thrown, so that set can report them together with the
      // reader's own.
      errors.push_back(field + ": no object at '" + text + "'");
      return;
    }
    std::string error;
    if (!bind_reference(ref, type, *target, &error)) errors.push_back(field + ": " + error);
  }
  std::vector<std::string> errors;

 private:
  scene& scene_;
};

// Adds "ok": true to the given fields, or to an empty object, so successful answers share one
// form.
json ok(json fields = json::object()) {
  fields["ok"] = true;
  return fields;
}

const char* level_word(log_level l) {
  switch (l) {
    case log_level::trace: return "trace";
    case log_level::debug: return "debug";
    case log_level::info: return "info";
    case log_level::warning: return "warning";
    case log_level::error: return "error";
  }
  return "?";
}

}  // namespace

// Commands reach the scene through here, so a run without one gives an error answer instead of
// touching a scene that is not there.
scene& automation::current() {
  if (!runner_.loaded()) fail("no scene is loaded");
  return runner_.current();
}

json automation::run_line(std::string_view line) {
  line = trim(line);
  // Null is not an answer but the sign that the line held no command; run prints nothing for it.
  if (line.empty() || line.front() == '#') return nullptr;
  auto [command, rest] = split_word(line);
  try {
    // Stands inside the try block because it reports through fail. The command word is split off
    // before it, so that the last handler can name the command.
    check_line_bounds(line);
    return dispatch(command, rest);
  } catch (const script_error& e) {
    // This handler must come before the one for std::exception, which would also catch a
    // script_error and put "failed:" in front of a message that is already complete.
    return {{"ok", false}, {"error", e.what()}};
  } catch (const missing_reference& e) {
    missing_references::record(e.what());
    return {{"ok", false}, {"error", std::string("a missing reference ended the command: ") + e.what()}};
  } catch (const std::exception& e) {
    return {{"ok", false}, {"error", std::string(command) + " failed: " + e.what()}};
  }
}

void automation::run(std::istream& in, std::ostream& out) {
  std::string line;
  // The quit flag is tested before the next read, so the answer to quit is still written and the
  // lines after it stay in the stream.
  while (!quit_ && std::getline(in, line)) {
    const json answer = run_line(line);
    if (answer.is_null()) continue;
    // Each answer is one line, flushed at once so that a program on the other end of a pipe can
    // wait for it. Bytes that are not valid UTF-8 are replaced, since dump would otherwise throw
    // here, outside run_line's handlers.
    out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << "\n" << std::flush;
  }
}

// Ties a command word to the method that gets the rest of the line.
struct automation::builtin {
  std::string_view name;
  json (automation::*run)(std::string_view);
};

// The built-in commands; their words never change, so scripts keep working.
const automation::builtin automation::builtins[] = {
    {"frames", &automation::frames},       {"seconds", &automation::seconds},
    {"call", &automation::call},           {"get", &automation::get},
    {"set", &automation::set},             {"object", &automation::object},
    {"tag", &automation::tag},             {"find", &automation::find},
    {"key", &automation::key},             {"keys", &automation::keys},
    {"touch", &automation::touch},         {"mouse", &automation::mouse},
    {"press", &automation::press_key},     {"release", &automation::release_key},
    {"click", &automation::click},         {"type", &automation::type_text},
    {"submit", &automation::submit_text},  {"log", &automation::log},
    {"reload", &automation::reload},       {"screenshot", &automation::screenshot},
    {"timescale", &automation::timescale}, {"missing", &automation::missing},
    {"time", &automation::time},           {"help", &automation::help},
    {"quit", &automation::quit},
};

// Returns false and adds nothing when the name is already taken, by a built-in or by an earlier
// addition. An added command can therefore never hide another.
bool automation::add_command(std::string name, std::string usage, command_function f) {
  for (const auto& b : builtins)
    if (b.name == name) return false;
  for (const auto& a : added_)
    if (a.name == name) return false;
  added_.push_back({std::move(name), std::move(usage), std::move(f)});
  return true;
}

json automation::dispatch(std::string_view command, std::string_view rest) {
  for (const auto& b : builtins)
    if (b.name == command) return (this->*b.run)(rest);
  for (const auto& a : added_)
    if (a.name == command) return a.run(rest);
  fail("unknown command '" + std::string(command) + "' (help lists the commands)");
}

json automation::quit(std::string_view) {
  quit_ = true;
  return ok({{"quit", true}});
}

json automation::press_key(std::string_view rest) { return press(rest, true); }
json automation::release_key(std::string_view rest) { return press(rest, false); }
json automation::type_text(std::string_view rest) { return type(rest, false); }
json automation::submit_text(std::string_view rest) { return type(rest, true); }

json automation::help(std::string_view) {
  // This list is written by hand, apart from the table of built-ins, so a new built-in has to be
  // entered in both. Added commands bring their own usage text.
  json answer = ok({{"commands",
              {"frames N", "seconds S", "call PATH Type.Operation [ARG...]", "get PATH Type.field",
               "set PATH Type.field JSON", "object PATH", "tag TAG", "find Type", "key get K", "key set K V",
               "keys", "touch begin|move|stay|end|cancel ID X Y", "mouse down|up BUTTON", "mouse move X Y",
               "press KEY", "release KEY", "click PATH", "type PATH TEXT", "submit PATH TEXT", "log",
               "reload", "screenshot FILE", "timescale [S]", "missing", "time", "help", "quit"}}});
  for (const auto& a : added_) answer["commands"].push_back(a.usage);
  return answer;
}

json automation::run_frames(long long n) {
  (void)current();  // fails when no scene is loaded
  for (long long i = 0; i < n; ++i) runner_.step();
  return ok({{"frames", n}, {"time", runner_.current().clock().time()}});
}

json automation::frames(std::string_view rest) {
  const auto w = words(rest);
  if (w.size() != 1) fail("expected frames N");
  const long long n = to_integer(w[0], "the frame count");
  // The count is checked before the first step, so a refused command leaves the scene where it
  // was.
  if (n < 0 || n > 10'000'000) fail("the frame count must be 0 to 10000000, got " + std::to_string(n));
  return run_frames(n);
}

// Rounds up to whole frames: at 1/60 s a frame, 1 gives 60 frames and 0.02 gives 1.2, so 2. The
// small amount taken off keeps a quotient within a millionth above a whole number from costing one
// more frame.
json automation::seconds(std::string_view rest) {
  const auto w = words(rest);
  if (w.size() != 1) fail("expected seconds S");
  const float s = to_number(w[0], "the number of seconds");
  if (s < 0 || s > 100'000) fail("the number of seconds must be 0 to 100000");
  // Frames of real time; game time follows the time scale.
  const long long n = (long long)std::ceil(double(s) / double(runner_.frame_dt()) - 1e-6);
  return run_frames(n);
}

json automation::call(std::string_view rest) {
  scene& s = current();
  member_target t = locate(s, runner_.registry(), rest, "call PATH Type.Operation [ARG...]");
  // An operation is a single name, so a deeper path such as Type.a.b is refused.
  if (t.members.size() != 1) fail("expected Type.Operation, got " + t.type + "." + t.members[0] + "...");
  const std::vector<json> args = parse_args(t.tail);
  // What the operation could not do is said in the answer, not only in the log.
  json warnings = json::array();
  // Read before the operation runs, because the operation may itself switch the object on or off.
  if (!t.object->active_in_hierarchy())
    warnings.push_back("'" + t.object->path() + "' is inactive: the operation ran on an inactive object");
  // The scene counts refusals over its whole life, so the difference tells what this call caused.
  // With 3 before and 5 after, the warning speaks of 2 routines and quotes the last refusal.
  const std::uint64_t refused_before = s.routines().refused();
  json answer = ok();
  try {
    component_registry::invoke(runner_.registry(), *t.comp, t.members[0], args);
  } catch (const operation_error& e) {
    fail(e.what());
  } catch (const missing_reference& e) {
    // Caught here and not left to run_line, so the answer stays ok with a note and the warnings
    // below are still added. It is recorded once, as it is not thrown on.
    missing_references::record(e.what());
    answer["note"] = "a missing reference ended the operation";
  }
  if (s.routines().refused() != refused_before) {
    const std::uint64_t n = s.routines().refused() - refused_before;
    warnings.push_back(n == 1 ? s.routines().last_refusal()
                              : std::to_string(n) + " routines could not start; the last: " +
                                    s.routines().last_refusal());
  }
  if (!warnings.empty()) answer["warnings"] = std::move(warnings);
  return answer;
}

json automation::get(std::string_view rest) {
  scene& s = current();
  member_target t = locate(s, runner_.registry(), rest, "get PATH Type.field");
  if (!trim(t.tail).empty()) fail("unexpected text after the field: " + std::string(t.tail));
  // enabled is answered by the component itself, not looked up among its fields; set treats it the
  // same way.
  if (t.members.size() == 1 && t.members[0] == "enabled") return ok({{"value", t.comp->enabled()}});
  json value = write_live_fields(*t.comp, s.layers());
  // Grows along with the walk, so an error can name the exact step that failed. The walk starts
  // from the whole component and goes one member deeper each round.
  std::string walked = t.type;
  for (const auto& m : t.members) {
    walked += "." + m;
    if (value.is_object() && value.contains(m)) {
      // The child is copied out before the assignment replaces the parent that holds it.
      value = json(value[m]);
    } else if (value.is_array()) {
      // Inside a list the member is an index from 0: with three entries, points.2 reads the last
      // one and points.3 fails.
      const long long i = to_integer(m, "a list index");
      if (i < 0 || std::size_t(i) >= value.size())
        fail(walked + ": index " + m + " is outside the list of " + std::to_string(value.size()));
      value = json(value[std::size_t(i)]);
    } else {
      fail(t.type + " has no field " + walked.substr(t.type.size() + 1));
    }
  }
  return ok({{"value", value}});
}

json automation::set(std::string_view rest) {
  scene& s = current();
  member_target t = locate(s, runner_.registry(), rest, "set PATH Type.field JSON");
  const json value = parse_value(t.tail);
  if (t.members.size() == 1 && t.members[0] == "enabled") {
    if (!value.is_boolean()) fail("enabled must be true or false");
    t.comp->set_enabled(value.get<bool>());
    return ok({{"value", t.comp->enabled()}});
  }
  // Nested members become nested objects: a record reader changes only what is given.
  json wrapped = value;
  // Wraps from the innermost member outwards: for Body.size.x with the value 3, the first round
  // gives {"x":3} and the second {"size":{"x":3}}.
  for (auto it = t.members.rbegin(); it != t.members.rend(); ++it) wrapped = json{{*it, std::move(wrapped)}};
  const auto doc = source_json::from_json(std::move(wrapped));
  // Passed on by address, so it has to be a named local that lives as long as the reader's values.
  const std::string file = "script";
  const field_map values = members_of({doc->root(), &file, nullptr});
  std::vector<std::string> errors;
  const field_error_sink sink = [&](const field_value&, const std::string& field, const std::string& message) {
    errors.push_back(field + ": " + message);
  };
  live_references refs(s);
  json_field_reader reader(values, t.type, sink, refs, s.layers());
  t.comp->fields(reader);
  reader.report_unknown();
  // Field errors come first and reference errors after them, joined by "; " into one message, so a
  // script sees every problem of the line at once.
  errors.insert(errors.end(), refs.errors.begin(), refs.errors.end());
  if (!errors.empty()) {
    std::string all;
    for (const auto& e : errors) all += (all.empty() ? "" : "; ") + e;
    fail(all);
  }
  // Reads the component again, so the answer shows what it now holds and not what was sent. The
  // walk follows object keys alone; a step that is not one, such as a list index, makes the value
  // null.
  json readback = write_fields(*t.comp, s.layers());
  for (const auto& m : t.members) readback = readback.is_object() && readback.contains(m) ? json(readback[m]) : json();
  return ok({{"value", readback}});
}

json automation::object(std::string_view rest) {
  scene& s = current();
  const auto q = quoted(rest);
  // An unquoted path may hold spaces here, because nothing else follows it on the line. q has to
  // stay in scope, since the view points into its string.
  game_object& o = find_object(s, q ? std::string_view(q->first) : rest);
  const transform& t = o.get_transform();
  json types = json::array();
  for (const auto& c : o.components())
    if (!c->destroy_pending()) types.push_back(std::string(c->type_name()));
  json children = json::array();
  for (const transform* c : t.children()) children.push_back(c->object().name());
  json answer = ok({{"name", o.name()},
                    {"path", o.path()},
                    {"active", o.active_self()},
                    {"active_in_hierarchy", o.active_in_hierarchy()},
                    {"tag", o.tag()},
                    {"layer", field_values::write_layer(o.layer(), s.layers())},
                    {"position", field_values::write(t.position())},
                    {"rotation", field_values::write(t.rotation())},
                    {"local_position", field_values::write(t.local_position())},
                    {"local_rotation", field_values::write(t.local_rotation())},
                    {"local_scale", field_values::write(t.local_scale())},
                    {"components", types},
                    {"children", children}});
  // An object without an id gets no id entry at all, so a script can test for its presence.
  if (!o.id().empty()) answer["id"] = o.id();
  return answer;
}

json automation::tag(std::string_view rest) {
  const std::string_view name = trim(rest);
  if (name.empty()) fail("expected tag TAG");
  json paths = json::array();
  // A tag that no object has gives an empty list, not an error.
  for (const Ref<game_object>& o : current().find_with_tag(name)) paths.push_back(o->path());
  return ok({{"objects", paths}});
}

json automation::find(std::string_view rest) {
  const auto w = words(rest);
  if (w.size() != 1) fail("expected find Type");
  // Tells a mistyped type from one that no object uses, which would give an empty list. An object
  // with several such components is listed once.
  if (!runner_.registry().find(w[0])) fail("'" + std::string(w[0]) + "' is not a registered component type");
  json paths = json::array();
  current().for_each_object([&](game_object& o) {
    if (o.find_component(w[0])) paths.push_back(o.path());
  });
  return ok({{"objects", paths}});
}

json automation::key(std::string_view rest) {
  key_store* store = runner_.services().keys;
  if (!store) fail("this run has no key store");
  auto [verb, args] = split_word(rest);
  if (verb == "get") {
    const std::string k(trim(args));
    if (k.empty()) fail("expected key get K");
    // present tells a stored value from the one get_int gives for a key that is not there.
    return ok({{"key", k}, {"value", store->get_int(k)}, {"present", store->has(k)}});
  }
  if (verb == "set") {
    // The value is the text after the last space, so a key may hold spaces: key set best score 12
    // stores 12 under "best score".
    const auto space = args.rfind(' ');
    if (space == std::string_view::npos) fail("expected key set K V");
    const std::string k(trim(args.substr(0, space)));
    const long long v = to_integer(trim(args.substr(space)), "the key's value");
    // Tested on the wide integer, before the cast below could cut it down to another value.
    if (v < INT32_MIN || v > INT32_MAX) fail("the key's value must fit in 32 bits");
    store->set_int(k, std::int32_t(v));
    return ok({{"key", k}, {"value", std::int32_t(v)}});
  }
  fail("expected key get K or key set K V");
}

json automation::keys(std::string_view rest) {
  key_store* store = runner_.services().keys;
  if (!store) fail("this run has no key store");
  if (trim(rest) == "clear") {
    store->delete_all();
    return ok();
  }
  if (!trim(rest).empty()) fail("expected keys (or keys clear)");
  json all = json::object();
  for (const auto& [k, v] : store->entries()) all[k] = v;
  return ok({{"keys", all}});
}

json automation::touch(std::string_view rest) {
  const auto w = words(rest);
  if (w.size() != 4) fail("expected touch begin|move|stay|end|cancel ID X Y");
  touch_phase phase;
  if (w[0] == "begin") {
    phase = touch_phase::began;
  } else if (w[0] == "move") {
    phase = touch_phase::moved;
  } else if (w[0] == "stay") {
    phase = touch_phase::stationary;
  } else if (w[0] == "end") {
    phase = touch_phase::ended;
  } else if (w[0] == "cancel") {
    phase = touch_phase::canceled;
  } else {
    fail("the touch phase is begin, move, stay, end or cancel, got '" + std::string(w[0]) + "'");
  }
  // The id and both coordinates are parsed before anything is injected, so a bad number leaves the
  // input untouched.
  const long long id = to_integer(w[1], "the touch id");
  const vec2 at{to_number(w[2], "X"), to_number(w[3], "Y")};
  input_state::of(current()).inject_touch(int(id), phase, at);
  return ok();
}

json automation::mouse(std::string_view rest) {
  const auto w = words(rest);
  input_state& in = input_state::of(current());
  // The script's mouse is the first touch, as the window's is: a press over a button presses it.
  in.set_mouse_as_touch(true);
  if (w.size() == 3 && w[0] == "move") {
    in.set_mouse_position({to_number(w[1], "X"), to_number(w[2], "Y")});
    return ok();
  }
  if (w.size() == 2 && (w[0] == "down" || w[0] == "up")) {
    int button;
    if (w[1] == "left") {
      button = 0;
    } else if (w[1] == "right") {
      button = 1;
    } else if (w[1] == "middle") {
      button = 2;
    } else {
      button = int(to_integer(w[1], "the mouse button"));
    }
    // Keeps the button within the number of buttons the input state has, for numbers as well as
    // for the three words.
    if (button < 0 || button >= input_state::mouse_button_count) fail("the mouse button is 0, 1 or 2");
    in.set_mouse_button(button, w[0] == "down");
    return ok();
  }
  fail("expected mouse down|up BUTTON or mouse move X Y");
}

// Sets the key's state and runs no frame, so a script holds a key by putting frames between press
// and release.
json automation::press(std::string_view rest, bool down) {
  const std::string_view name = trim(rest);
  if (name.empty()) fail(down ? "expected press KEY" : "expected release KEY");
  input_state::of(current()).set_key(name, down);
  return ok();
}

json automation::click(std::string_view rest) {
  const auto q = quoted(rest);
  game_object& o = find_object(current(), q ? std::string_view(q->first) : rest);
  std::string error;
  if (!ui_events::click(o, &error)) fail(error);
  return ok();
}

json automation::type(std::string_view rest, bool submit) {
  scene& s = current();
  std::string path;
  std::string_view text;
  if (auto q = quoted(rest)) {
    path = q->first;
    text = q->second;
  } else {
    // The longest start of the line that names an object is the path.
    rest = trim(rest);
    // Starts with the whole line and drops one word from the end each round. For "/Menu/Name Field
    // Ann Lee" it settles on "/Menu/Name Field" if no longer start names an object, and the text
    // is "Ann Lee". This is the reverse of locate, which has a Type.member word to mark the end of
    // the path; here a quoted path settles any doubt.
    for (std::size_t cut = rest.size();;) {
      const std::string_view candidate = trim(rest.substr(0, cut));
      if (!candidate.empty() && s.find(candidate)) {
        path = std::string(candidate);
        // Skips just the one space at the cut, so further spaces before the text are typed too.
        // When the path is the whole line, the text is empty.
        text = cut < rest.size() ? rest.substr(cut + 1) : std::string_view();
        break;
      }
      // Guards the empty line, where cut - 1 would wrap around to the largest position.
      const auto space = cut == 0 ? std::string_view::npos : rest.rfind(' ', cut - 1);
      if (space == std::string_view::npos) break;
      cut = space;
    }
    if (path.empty()) fail("no object at the start of '" + std::string(rest) + "'");
  }
  game_object& o = find_object(s, path);
  std::string value(text);
  // Text that starts with a quote is decoded as a JSON string, which allows escapes and blanks at
  // its ends. To type a quote as the first character, a script has to write it escaped in such a
  // string.
  if (!value.empty() && value.front() == '"') {
    const json j = json::parse(value, nullptr, false);
    if (j.is_discarded() || !j.is_string()) fail("the text is not a valid JSON string: " + value);
    value = j.get<std::string>();
  }
  std::string error;
  if (!ui_events::type_text(o, value, submit, &error)) fail(error);
  return ok();
}

json automation::log(std::string_view) {
  json lines = json::array();
  for (const auto& l : log::take_since_last_read())
    lines.push_back({{"level", level_word(l.level)}, {"text", l.text}});
  return ok({{"lines", lines}});
}

json automation::reload(std::string_view) {
  const auto errors = runner_.reload();
  if (errors.empty()) return ok({{"reloads", runner_.reload_count()}});
  json list = json::array();
  for (const auto& e : errors) list.push_back(e.to_string());
  // Built by hand instead of through fail, because the answer also carries the list of single
  // errors.
  return {{"ok", false}, {"error", "the scene could not be reloaded; the current one goes on"}, {"errors", list}};
}

json automation::screenshot(std::string_view rest) {
  const std::string file(trim(rest));
  if (file.empty()) fail("expected screenshot FILE");
  // The callback is empty in a run that cannot draw, and calling an empty std::function would
  // throw.
  if (!screenshot_) fail("this run cannot take screenshots: it has no renderer");
  std::string error;
  if (!screenshot_(file, &error)) fail(error.empty() ? "the screenshot failed" : error);
  return ok({{"file", file}});
}

json automation::timescale(std::string_view rest) {
  game_clock& clock = current().clock();
  // Without an argument the command only reads the scale. Zero is accepted, and the answer gives
  // what the clock holds after the change.
  if (!trim(rest).empty()) {
    const float s = to_number(trim(rest), "the time scale");
    if (s < 0) fail("the time scale must not be negative");
    clock.set_time_scale(s);
  }
  return ok({{"timescale", field_values::write(clock.time_scale())}});
}

json automation::missing(std::string_view) { return ok({{"missing", missing_references::count()}}); }

json automation::time(std::string_view) {
  const scene& s = current();
  // time and frame come from the current scene's clock, the other values from the runner.
  return ok({{"time", s.clock().time()},
             {"frame", s.clock().frame()},
             {"frames", runner_.frames()},
             {"reloads", runner_.reload_count()},
             {"seed", runner_.scene_seed()}});
}

}  // namespace engine
