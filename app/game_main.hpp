#pragma once

namespace trackshot {
// Parses the command line and runs the game: a window, or headless with an automation script.
int game_main(int argc, char** argv);
}  // namespace trackshot
