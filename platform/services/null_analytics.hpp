#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/analytics_service.hpp"

namespace engine {

struct analytics_event {
  std::string name;  // "game_started" or "game_finished"
  std::string level;
  std::optional<float> score;  // set for game_finished only

  bool operator==(const analytics_event&) const = default;
};

// Sends nothing anywhere; keeps every report in memory so tests can check what was told.
class null_analytics : public analytics_service {
 public:
  void game_started(std::string_view level) override;
  void game_finished(std::string_view level, float score) override;

  [[nodiscard]] const std::vector<analytics_event>& events() const;
  void clear();

 private:
  std::vector<analytics_event> events_;
};

}  // namespace engine
