#pragma once
// The debug log: leveled lines kept in memory (for tests and the automation script) and
// echoed to standard error at or above the echo level.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class log_level : std::uint8_t { trace, debug, info, warning, error };

struct log_line {
  log_level level;
  std::string text;
};

namespace log {
void write(log_level level, std::string_view text);
inline void trace(std::string_view t) { write(log_level::trace, t); }
// The game's own quoted diagnostics go here, word for word.
inline void debug(std::string_view t) { write(log_level::debug, t); }
inline void info(std::string_view t) { write(log_level::info, t); }
inline void warning(std::string_view t) { write(log_level::warning, t); }
inline void error(std::string_view t) { write(log_level::error, t); }

// Lines at or above this level are echoed to stderr; warnings by default.
void set_echo_level(log_level level);
// Lines below this level are not kept; trace lines are dropped by default.
void set_keep_level(log_level level);
// Every kept line since the last call, oldest first.
[[nodiscard]] std::vector<log_line> take_since_last_read();
// Every kept line still in the buffer (the buffer keeps the newest few thousand).
[[nodiscard]] std::vector<log_line> lines();
// The kept lines one by one, oldest first, for a view that shows them without copying the buffer.
[[nodiscard]] std::size_t line_count();
[[nodiscard]] const log_line& line(std::size_t i);
void clear();
[[nodiscard]] std::string_view level_name(log_level level);
[[nodiscard]] bool contains(std::string_view text);

// Silences stderr echo for a scope, for tests that expect error output.
class quiet_scope {
 public:
  quiet_scope();
  ~quiet_scope();
  quiet_scope(const quiet_scope&) = delete;
  quiet_scope& operator=(const quiet_scope&) = delete;

 private:
  log_level saved_;
};
}  // namespace log

}  // namespace engine
