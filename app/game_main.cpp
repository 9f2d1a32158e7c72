#include "app/game_main.hpp"

#include <cstdio>
#include <string_view>

#include "platform/scene/scene.hpp"

namespace trackshot {

int game_main(int argc, char** argv) {
  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--headless") headless = true;
  engine::scene s;
  s.start();
  for (int f = 0; f < 60; ++f) s.run_frame(1.0f / 60.0f);
  std::printf("trackshot: ran 60 frames of an empty %s scene (the game scene is not built yet)\n",
              headless ? "headless" : "");
  return 0;
}

}  // namespace trackshot
