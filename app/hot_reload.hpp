#pragma once
// Hot reload of the scene files (--watch): between frames, when a scene or template file under
// the watched folders was saved, the game scene is rebuilt from its files. A saved model
// (.gltf, .glb) or clip file that characters use is read again first, and they are rebuilt with
// it; one that does not read keeps the running model and clips, its error shown the same way. The keys stay (the
// key store is the app's), a level in play is started again and the player is put back at its
// place on the track: the waypoint it was walking to, its position and its facing. A file that
// breaks leaves the running scene as it was; the error (file, line, field) goes to the log and
// to an overlay at the top of the screen until a later save loads.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/file_watcher.hpp"
#include "platform/math/math.hpp"

namespace engine {
class scene_runner;
}

namespace trackshot {

class hot_reload {
 public:
  // Throws std::runtime_error naming a folder that cannot be watched.
  hot_reload(engine::scene_runner& runner, const std::vector<std::filesystem::path>& folders);

  // Between two frames: reloads if a .json or model file changed, and puts the player back once the
  // restarted level has run its first frame. True when a reload was made this call.
  bool between_frames();
  // The last failed reload's message; empty once a reload succeeds.
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  struct place {
    int waypoint = 0;
    engine::vec3 position{0};
    engine::quat rotation{1, 0, 0, 0};
  };
  void reload();
  void restore();
  void show_error();

  engine::scene_runner& runner_;
  engine::file_watcher watcher_;
  std::string error_;
  std::optional<place> pending_;  // put back after the restarted level's first frame
  int frames_to_wait_ = 0;
};

}  // namespace trackshot
