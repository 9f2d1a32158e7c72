#pragma once
// What shots and blasts do to an enemy. Each enemy kind's component implements enemy_health;
// the rules below find it on the struck root, so a new kind of enemy only implements it.

namespace engine {
class game_object;
}

namespace trackshot {

class enemy_health {
 public:
  virtual void lose_health(float amount) = 0;
  // The kind's own answer to a head shot (a label, a sound), after the health is taken.
  virtual void on_head_shot() = 0;

 protected:
  ~enemy_health() = default;
};

// The health a shot on `root` takes from: a root tagged "Enemy" that carries an enemy kind.
[[nodiscard]] enemy_health* shot_health(engine::game_object& root);
// The health a blast reaching `root` takes from (the same kinds as a shot, for now).
[[nodiscard]] enemy_health* blast_health(engine::game_object& root);

// A head shot takes 100, any other hit 10.
void shoot_enemy(enemy_health& enemy, bool head);
// A blast takes 100.
void blast_enemy(enemy_health& enemy);

}  // namespace trackshot
