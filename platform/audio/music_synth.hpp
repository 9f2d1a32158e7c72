#pragma once
// The game's music, composed in code as loops that join seamlessly end to start: a calm one
// for the menu and a driving one for play. Same samples on every run.

#include <vector>

namespace engine {

// Mono samples at `rate`, a whole number of bars long.
[[nodiscard]] std::vector<float> compose_menu_music(int rate);
[[nodiscard]] std::vector<float> compose_play_music(int rate);

}  // namespace engine
