#pragma once
// Component "ClipPlayer": shows what a character's animator plays. Each frame it poses the
// bones below its object (found by the names the clips' tracks give) with the clip of the
// animator's state on layer 0 at the animator's normalised time; when the state changes, the
// bones cross-fade from the pose they had to the new clip over `fade` seconds. The game
// disables a character's animator when it dies: then `death_clip` plays once, from that frame.
//
// The animator is the one on this object, else the nearest on its parents. The pose is only
// shown: nothing the game decides reads it, and the bones carry no colliders.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/anim_clip.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class animator;
class transform;

struct clip_player_settings {
  std::string clips;           // the clip file, under scenes/ ("anim/humanoid.json")
  float fade = 0.15f;          // seconds of a cross-fade
  std::string death_clip = "die";  // "" keeps the last pose
};

class clip_player : public behaviour<clip_player>, public clip_player_settings {
 public:
  static constexpr std::string_view component_name = "ClipPlayer";

  clip_player() = default;
  // Copies the settings; the copy finds its own bones.
  clip_player(const clip_player& o) : behaviour(o), clip_player_settings(o) {}
  clip_player& operator=(const clip_player&) = delete;

  void fields(field_visitor& v) override;
  // "clip": the clip shown now, "weight": how far its fade has come.
  void live_fields(field_visitor& v) override;

  // Moves the pose on by dt seconds; late_frame calls it each frame.
  void advance(float dt);
  void on_late_frame() override;

  [[nodiscard]] const bone_clip* playing() const { return playing_; }
  [[nodiscard]] std::size_t bone_count() const { return bones_.size(); }

 private:
  struct bone {
    transform* t;
    quat rest_rotation;
    vec3 rest_position;
    quat from_rotation;
    vec3 from_position;
    quat target_rotation;
    vec3 target_position;
    // The last pose given to the bone and the rotation it then held: the same pose given again
    // to a bone that still holds it would change nothing, so it is not given (nor its move
    // marked down the bone's children).
    bool given = false;
    vec3 given_position{0};
    quat given_rotation{1, 0, 0, 0};
    quat held_rotation{1, 0, 0, 0};
  };
  struct clip_binding {
    const bone_clip* clip;
    std::vector<int> bone_of_track;  // -1: no bone of that name below this object
  };

  void prepare();
  [[nodiscard]] int bone_index(std::string_view name);
  [[nodiscard]] const clip_binding* binding_of(const bone_clip* clip) const;
  void refresh_lookups();
  [[nodiscard]] const clip_binding* wanted_clip(double& normalized);
  void start(const bone_clip* clip);
  void pose(const clip_binding& b, float time, float weight);
  static void give(bone& b, vec3 position, quat rotation);

  bool prepared_ = false;
  const bone_clip_set* set_ = nullptr;
  animator* animator_ = nullptr;
  std::vector<bone> bones_;
  std::vector<clip_binding> bindings_;
  // What each of the animator's states shows on layer 0 (the last slot: no state), worked out
  // from the state names until the animator's set-up changes.
  std::vector<const clip_binding*> binding_of_state_;
  std::uint64_t states_version_ = 0;
  bool lookups_stale_ = true;
  const clip_binding* death_binding_ = nullptr;
  const bone_clip* playing_ = nullptr;
  float fade_time_ = 0;
  float death_time_ = 0;
  bool dead_ = false;
};

}  // namespace engine
