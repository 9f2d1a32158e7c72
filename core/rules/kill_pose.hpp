#pragma once
// The kill pose: a killed body stops animating and is taken out of the live-enemy count; as a
// ragdoll, every rigid body of its hierarchy is handed to the simulation so that it falls.

namespace engine {
class game_object;
class animator;
}  // namespace engine

namespace trackshot {

// The animator that moves an enemy: its root's own, else its root's first child's.
[[nodiscard]] engine::animator* body_animator(engine::game_object& root);

// Disables the body's animator and takes the root out (untagged, the enemies counted again).
void kill_pose(engine::game_object& root, bool ragdoll);

// Clears the kinematic flag of every rigid body on the active objects of the hierarchy.
void make_ragdoll(engine::game_object& root);

}  // namespace trackshot
