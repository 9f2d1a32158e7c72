/*
 * Stores each report as an event in memory, in the order of the calls, until clear empties the
 * list.
 */
#include "platform/services/null_analytics.hpp"

namespace engine {

void null_analytics::game_started(std::string_view level) {
  events_.push_back({"game_started", std::string(level), std::nullopt});
}

void null_analytics::game_finished(std::string_view level, float score) {
  events_.push_back({"game_finished", std::string(level), score});
}

const std::vector<analytics_event>& null_analytics::events() const { return events_; }

void null_analytics::clear() { events_.clear(); }

}  // namespace engine
