/*
 * Keeps log lines in one buffer for the whole process and echoes the louder ones to standard
 * error. The write function tests the echo and keep levels separately, so a line can be echoed
 * without being kept, or the reverse. Readers share the buffer, but only take_since_last_read
 * consumes the unread count.
 */
#include "platform/diag/log.hpp"

#include <cstdio>
#include <deque>

namespace engine::log {
namespace {
struct state {
  std::deque<log_line> buffer;
  std::size_t unread = 0;
  log_level echo = log_level::warning;
  log_level keep = log_level::debug;
};
// Built on first use, so logging works even from another file's static initialisers.
state& st() {
  static state s;
  return s;
}
constexpr std::size_t max_lines = 4096;
}  // namespace

std::string_view level_name(log_level level) {
  switch (level) {
    case log_level::trace: return "trace";
    case log_level::debug: return "debug";
    case log_level::info: return "info";
    case log_level::warning: return "warning";
    case log_level::error: return "error";
  }
  return "?";
}

void write(log_level level, std::string_view text) {
  auto& s = st();
  if (level >= s.echo) {
    std::fprintf(stderr, "[%.*s] %.*s\n", int(level_name(level).size()), level_name(level).data(),
                 int(text.size()), text.data());
  }
  if (level < s.keep) return;
  s.buffer.push_back({level, std::string(text)});
  ++s.unread;
  if (s.buffer.size() > max_lines) s.buffer.pop_front();
  if (s.unread > s.buffer.size()) s.unread = s.buffer.size();
}

void set_echo_level(log_level level) { st().echo = level; }
void set_keep_level(log_level level) { st().keep = level; }

std::vector<log_line> take_since_last_read() {
  auto& s = st();
  std::vector<log_line> out(s.buffer.end() - std::ptrdiff_t(s.unread), s.buffer.end());
  s.unread = 0;
  return out;
}

std::vector<log_line> lines() { return {st().buffer.begin(), st().buffer.end()}; }

std::size_t line_count() { return st().buffer.size(); }
// Needs i below line_count(); the reference dies when that line is dropped or cleared.
const log_line& line(std::size_t i) { return st().buffer[i]; }

void clear() {
  st().buffer.clear();
  st().unread = 0;
}

bool contains(std::string_view text) {
  for (const auto& l : st().buffer)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

quiet_scope::quiet_scope() : saved_(st().echo) { st().echo = log_level(5); }  // above every level
quiet_scope::~quiet_scope() { st().echo = saved_; }

}  // namespace engine::log
