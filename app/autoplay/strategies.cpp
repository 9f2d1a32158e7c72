#include "app/autoplay/strategy.hpp"

namespace trackshot::autoplay_bot {

// One line per kind of level; the first that applies plays.
std::vector<std::unique_ptr<strategy>> all_strategies() {
  std::vector<std::unique_ptr<strategy>> list;
  list.push_back(gunner_strategy());
  list.push_back(magic_strategy());
  list.push_back(demolition_strategy());
  list.push_back(sniper_strategy());
  list.push_back(bodyguard_strategy());
  list.push_back(corridors_strategy());
  list.push_back(traffic_strategy());
  list.push_back(vault_strategy());
  list.push_back(arrest_strategy());
  list.push_back(chargers_strategy());
  list.push_back(walking_strategy());
  return list;
}

}  // namespace trackshot::autoplay_bot
