// trackshot_nav_bake DATA_ROOT OUT_FOLDER: bakes every level's navigation mesh (from the game's
// data under DATA_ROOT) into OUT_FOLDER, for the web build, which has no mesh builder.
#include <cstdio>

#include "app/nav_bake.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: trackshot_nav_bake DATA_ROOT OUT_FOLDER\n");
    return 2;
  }
  return trackshot::nav_bake_main(argv[1], argv[2]);
}
