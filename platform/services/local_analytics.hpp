#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/analytics_service.hpp"

namespace engine {

// Appends each report as one JSON line to analytics.jsonl in the data folder, e.g.
//   {"event":"game_finished","level":"3","score":100.0,"time":"2024-05-01T12:00:00.250Z"}
// and tells the log about it. A failed append is logged (once per distinct failure) and kept
// in last_error(); the game goes on.
class local_analytics : public analytics_service {
 public:
  using log_callback = std::function<void(std::string)>;
  using clock_function = std::function<std::chrono::system_clock::time_point()>;

  static constexpr std::string_view file_name = "analytics.jsonl";

  // `clock` defaults to the system clock; tests pass a fixed one.
  explicit local_analytics(std::filesystem::path folder, log_callback log = {},
                           clock_function clock = {});

  void game_started(std::string_view level) override;
  void game_finished(std::string_view level, float score) override;

  [[nodiscard]] std::filesystem::path file_path() const;
  // The reason the last append failed; empty after a successful one.
  [[nodiscard]] const std::string& last_error() const;

 private:
  void record(std::string_view event, std::string_view level, std::optional<float> score);
  bool append_line(const std::string& line, std::string& error) const;

  std::filesystem::path folder_;
  log_callback log_;
  clock_function clock_;
  std::string last_error_;
};

}  // namespace engine
