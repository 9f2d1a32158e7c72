#pragma once

#include <string_view>

namespace engine {

// The publisher analytics hook: the game reports the start and the end of each level.
// `level` is the one-based level number as text.
class analytics_service {
 public:
  virtual ~analytics_service() = default;
  virtual void game_started(std::string_view level) = 0;
  virtual void game_finished(std::string_view level, float score) = 0;
};

}  // namespace engine
