#pragma once
// What the app's loop needs of a window. The render module's window plugs in behind it, so
// the loop, the script and the headless runs do not depend on a display.

#include <filesystem>
#include <string>

namespace engine {

class input_state;
class scene;

class app_window {
 public:
  virtual ~app_window() = default;
  // Moves the window's events into the input; false once the player has closed the window.
  virtual bool poll(input_state& input) = 0;
  // Draws the scene's frame and shows it.
  virtual void draw(scene& s) = 0;
  // Writes the last drawn frame as a PNG file; false with *error saying why.
  virtual bool screenshot(const std::filesystem::path& file, std::string* error) = 0;
};

}  // namespace engine
