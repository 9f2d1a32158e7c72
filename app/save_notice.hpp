#pragma once
// Tells the player on screen, once, when the saved game could not be read (and had no backup)
// or cannot be written, with where the damaged copy was kept. The game goes on: the store
// keeps the values and tries again at the next save; a write that fails again after one that
// worked is told again.

#include <string>

namespace engine {
class key_store;
class scene;
}  // namespace engine

namespace trackshot {

class save_notice {
 public:
  static constexpr float shown_seconds = 6;
  static constexpr std::string_view object_name = "SaveNotice";

  explicit save_notice(const engine::key_store& keys) : keys_(keys) {}

  // After each frame: puts up the notice that is due over the scene's screen.
  void after_frame(engine::scene& s);
  // The last text put up, empty before any.
  [[nodiscard]] const std::string& last_text() const { return last_text_; }

 private:
  void show(engine::scene& s, std::string text);

  const engine::key_store& keys_;
  bool load_told_ = false;
  bool write_told_ = false;
  std::string last_text_;
};

}  // namespace trackshot
