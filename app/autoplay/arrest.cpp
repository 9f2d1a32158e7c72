// The arrest levels' bot: it never touches the look pad (a shot would provoke the aimers and kill
// what must be arrested) and presses the arrest control as soon as it shows.

#include "app/autoplay/strategy.hpp"
#include "core/GameManager.hpp"
#include "enemies/movers/ArrestMode.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace trackshot::autoplay_bot {

namespace {

class arrest final : public strategy {
 public:
  [[nodiscard]] bool applies(engine::scene& s) const override { return s.find_component<ArrestMode>().get() != nullptr; }
  void act(controls& c) override;
};

void arrest::act(controls& c) {
  c.release();
  const GameManager* gm = GameManager::ins.get();
  if (gm && gm->IsGameStarted && gm->ArrestButton && gm->ArrestButton->active_in_hierarchy()) c.tap("ArrestNow");
}

}  // namespace

std::unique_ptr<strategy> arrest_strategy() { return std::make_unique<arrest>(); }

}  // namespace trackshot::autoplay_bot
