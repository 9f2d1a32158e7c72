/*
 * Passes the command line to game_main and returns its exit code.
 */
#include "app/game_main.hpp"

int main(int argc, char** argv) { return trackshot::game_main(argc, argv); }
