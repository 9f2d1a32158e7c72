#pragma once
// How the scope level kills: on the spot, into a ragdoll, and for good (a guard or a lookout
// marked dead stops its own logic). The rifle's bullet and the blasts it sets off both kill so.

namespace engine {
class game_object;
}

namespace trackshot {

void sniper_kill(engine::game_object& root);

}  // namespace trackshot
