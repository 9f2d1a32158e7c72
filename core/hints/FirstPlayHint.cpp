/*
 * Shows a hint for the kind of level being played, once per kind. on_frame drives three stages:
 * waiting for play to start, showing, and done, which nothing leaves. show asks pick for the text
 * and goes straight to done if there is none. Only a touch writes the kind's key, so a hint put
 * away for another reason can come back.
 */
#include "core/hints/FirstPlayHint.hpp"

#include <algorithm>

#include "core/GameManager.hpp"
#include "platform/data/component_registry.hpp"
#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/key_store.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"

namespace trackshot {

void FirstPlayHint::fields(engine::field_visitor& v) {
  engine::field(v, "Panel", Panel);
  engine::field(v, "Text", Text);
  engine::field(v, "LevelKinds", LevelKinds);
  engine::field(v, "Kinds", Kinds);
  engine::field(v, "Texts", Texts);
  engine::field(v, "Heights", Heights);
}

void FirstPlayHint::on_first_frame() {
  if (Kinds.size() != Texts.size())
    engine::log::warning("FirstPlayHint on '" + object().path() + "': " +
                         std::to_string(Kinds.size()) + " kinds but " +
                         std::to_string(Texts.size()) +
                         " texts; the kinds without a text have no hint");
  if (Panel) Panel->set_active(false);
}

bool FirstPlayHint::pick(std::string& kind, std::string& text, float& height) const {
  const GameManager* gm = GameManager::ins.get();
  if (!gm) return false;
  const int level = gm->PlayedLevel;
  // A level beyond the list, or with an empty kind, has no hint and logs nothing.
  if (level < 0 || level >= static_cast<int>(LevelKinds.size())) return false;
  kind = LevelKinds[static_cast<std::size_t>(level)];
  if (kind.empty()) return false;
  const auto it = std::find(Kinds.begin(), Kinds.end(), kind);
  const auto i = static_cast<std::size_t>(it - Kinds.begin());
  // With two kinds and one text, the second kind has index 1 and no text, so it is logged and gets
  // no hint.
  if (it == Kinds.end() || i >= Texts.size()) {
    engine::log::warning("FirstPlayHint on '" + object().path() + "': level " +
                         std::to_string(level) + " is of kind '" + kind +
                         "', which has no hint text");
    return false;
  }
  text = Texts[i];
  // Heights may be shorter than Texts; the caller's -1 then stays and the panel keeps its own
  // anchors.
  if (i < Heights.size()) height = Heights[i];
  // A touch stores 1 under this key; only 0 lets the hint show.
  return scene_ref().keys().get_int(std::string(key_prefix) + kind) == 0;
}

void FirstPlayHint::show() {
  std::string kind, text;
  float height = -1;
  if (!pick(kind, text, height)) {
    // Going to done also means that pick, with its warning, is not run again every frame.
    stage_ = stage::done;
    return;
  }
  // Kept because the key to write on dismissal is built from it.
  showing_ = std::move(kind);
  if (Text) Text->set_text(std::move(text));
  if (Panel) {
    auto box = Panel->get_component<engine::rect_layout>();
    if (box && height >= 0) {
      const float y = std::clamp(height, 0.0f, 1.0f);
      // Both anchors get the same y, as a share of the parent's height, so the panel hangs on one
      // line; its x anchors stay.
      box->set_anchors({box->anchor_min().x, y}, {box->anchor_max().x, y});
    }
    Panel->set_active(true);
  }
  stage_ = stage::showing;
  armed_ = false;
}

// A finger or the left button went down this frame, anywhere on the screen.
bool FirstPlayHint::touched() const {
  const engine::input_state& input = engine::input_state::of(scene_ref());
  if (input.mouse_button_down(0)) return true;
  return std::any_of(input.touches().begin(), input.touches().end(), [](const engine::touch& t) {
    return t.phase == engine::touch_phase::began;
  });
}

void FirstPlayHint::put_away() {
  showing_.clear();
  if (Panel) Panel->set_active(false);
  stage_ = stage::done;
}

void FirstPlayHint::on_frame() {
  switch (stage_) {
    case stage::waiting:
      if (GameManager::ins && GameManager::ins->IsGameStarted) show();
      return;
    case stage::showing:
      // A level won before any touch puts the hint away untold: it shows again next time.
      if (!GameManager::ins || !GameManager::ins->IsGameStarted ||
          GameManager::ins->CheckLevelCompletion) {
        put_away();
        return;
      }
      // The press that started the game is not the one that dismisses the hint.
      if (!armed_) {
        // The first frame after show only arms the hint and reads no input.
        armed_ = true;
        return;
      }
      if (!touched()) return;
      // Must come before put_away, which clears showing_; afterwards the key would be the bare
      // prefix.
      scene_ref().keys().set_int(std::string(key_prefix) + showing_, 1);
      put_away();
      return;
    case stage::done:
      return;
  }
}

}  // namespace trackshot
