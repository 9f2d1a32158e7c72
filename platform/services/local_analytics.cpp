/*
 * Turns level reports into JSON lines and appends them to a file that is opened and closed for
 * each line. Both kinds of report go through record, which stamps the time, logs the line and
 * passes it to append_line. A failure comes back as text and is compared with the last one, so a
 * lasting fault does not fill the log.
 */
#include "platform/services/local_analytics.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {
namespace {

std::string utc_time_text(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // Rounds down rather than towards zero, so the milliseconds stay within 0 to 999 even before
  // 1970: a quarter second before the epoch becomes second -1 plus 750.
  const auto whole = floor<seconds>(t);
  const auto millis = duration_cast<milliseconds>(t - whole).count();
  const std::time_t seconds_since_epoch = system_clock::to_time_t(whole);
  std::tm tm{};
  gmtime_r(&seconds_since_epoch, &tm);
  char buf[40];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(millis));
  return buf;
}

}  // namespace

local_analytics::local_analytics(std::filesystem::path folder, log_callback log,
                                 clock_function clock)
    : folder_(std::move(folder)), log_(std::move(log)), clock_(std::move(clock)) {
  // An empty function would throw when called, so record can rely on clock_ being set.
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

void local_analytics::game_started(std::string_view level) {
  record("game_started", level, std::nullopt);
}

void local_analytics::game_finished(std::string_view level, float score) {
  record("game_finished", level, score);
}

std::filesystem::path local_analytics::file_path() const { return folder_ / file_name; }

const std::string& local_analytics::last_error() const { return last_error_; }

void local_analytics::record(std::string_view event, std::string_view level,
                             std::optional<float> score) {
  // The ordered kind keeps the keys as inserted: event, level, score if there is one, then time.
  nlohmann::ordered_json j;
  j["event"] = event;
  j["level"] = level;
  if (score) j["score"] = *score;
  j["time"] = utc_time_text(clock_());
  // A level name that is not valid UTF-8 must not stop the report; its bad bytes become U+FFFD.
  const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (log_) log_("analytics: " + line);

  std::string error;
  if (append_line(line, error)) {
    // Clearing this means the same failure is logged again if it returns after a success.
    last_error_.clear();
    return;
  }
  if (error != last_error_ && log_) log_("analytics: " + error);
  last_error_ = error;
}

bool local_analytics::append_line(const std::string& line, std::string& error) const {
  const auto path = file_path();
  std::error_code ec;
  // A folder that already exists is no error, and checking each time brings back one deleted
  // during the run.
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    error = "cannot create the folder " + folder_.string() + ": " + ec.message();
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open " + path.string() + ": " +
            std::error_code(errno, std::generic_category()).message();
    return false;
  }
  // One O_APPEND write per line keeps every line whole, even with a crash mid-run.
  const std::string text = line + "\n";
  const ssize_t n = ::write(fd, text.data(), text.size());
  // Saved at once, because close may overwrite errno; an error from close counts only if the write
  // had none.
  int err = n < 0 ? errno : 0;
  if (::close(fd) != 0 && err == 0) err = errno;
  // A write cut short sets no errno, so the length is compared as well.
  if (err != 0 || n != static_cast<ssize_t>(text.size())) {
    error = "cannot append to " + path.string() + ": " +
            (err != 0 ? std::error_code(err, std::generic_category()).message() : "short write");
    return false;
  }
  return true;
}

}  // namespace engine
