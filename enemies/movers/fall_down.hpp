#pragma once
// A shot runner or aimer falls over where it stood, so that it no longer reads as a threat.

namespace engine {
class game_object;
}

namespace trackshot::movers {

// Tips the character's root over onto its back in a fraction of a second.
void fall_down(engine::game_object& root);

}  // namespace trackshot::movers
