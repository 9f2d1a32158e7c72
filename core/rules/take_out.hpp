#pragma once
// Taking an enemy out of play: the level counts what is tagged "Enemy", so the victim loses the
// tag first and the count is taken again (the level completes once nothing is left). Every
// death, blast, arrest and finish goes through here.

namespace engine {
class game_object;
}

namespace trackshot {

// `victim` is the object the count sees: an enemy's root, a wall or a finish line.
void take_out(engine::game_object& victim);

}  // namespace trackshot
