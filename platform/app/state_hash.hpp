#pragma once
// A hash of the simulation state: every object's name, tag, layer, active flag and local
// transform, and every component's enabled flag and registered fields. Two runs that agree on
// it agree on everything the scene files and the automation can see. Clock and physics
// internals are not hashed; they show through the transforms and fields they move.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class list_access;
class scene;

struct object_hash {
  std::string path;
  std::uint64_t hash = 0;
};

// One hash per object, depth first in scene order.
[[nodiscard]] std::vector<object_hash> object_hashes(const scene& s);
// The scene's hash: the objects' hashes in order.
[[nodiscard]] std::uint64_t state_hash(const std::vector<object_hash>& objects);
[[nodiscard]] std::uint64_t state_hash(const scene& s);

// A list field's elements hashed as the state hash counts them: a view of the list redraws it
// only when this changes.
[[nodiscard]] std::uint64_t list_hash(list_access& l);

// The paths whose hash differs between two lists, and those only one list has.
[[nodiscard]] std::vector<std::string> differing_objects(const std::vector<object_hash>& a,
                                                         const std::vector<object_hash>& b);

}  // namespace engine
