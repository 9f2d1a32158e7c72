/*
 * Sets the animation through the player reference but the speeds through PlayerScript::instance,
 * so both must be set by the first frame. Current and stored speed get the same value.
 */
#include "props/small/ChangePlayerAlgos.hpp"

#include "player/walking/PlayerScript.hpp"

namespace trackshot {

void ChangePlayerAlgos::fields(engine::field_visitor& v) {
  engine::field(v, "player", player);
  engine::field(v, "MoveSpeed", MoveSpeed);
  engine::field(v, "Walk", Walk);
}

void ChangePlayerAlgos::on_first_frame() {
  player->walk = Walk;
  PlayerScript& current = *PlayerScript::instance;
  current.WalkingSpeed = MoveSpeed;
  current.StoreWalkingSpeed = MoveSpeed;
}

}  // namespace trackshot
