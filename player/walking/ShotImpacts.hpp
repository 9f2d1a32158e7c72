#pragma once
// What a shot of the player's does where it lands, for the eye and the ear: sparks and a bullet
// mark on walls and props, chips flying off what breaks, and an impact sound, hard or dull, for
// every shot that strikes anything. The effects are templates held here (its children, kept
// inactive); a copy is spawned facing out of the struck surface. At most `MaxDecals` marks
// stay at once: a new one past that removes the oldest. Marks are left off things that move
// (a body that is not kinematic), which would slide away from them. An enemy's bullet that
// stops on something shows the same sparks there.
//
// The impact is heard from where the shot landed, not as the player's own sound: it plays from
// one of `Voices` copies of `ImpactSound`, made on the first frame, moved to the landing point
// in turn. The copies take the source's settings, so the scene says how far an impact carries.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/physics/stored_hit.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class audio_source;
}

namespace trackshot {

enum class struck_kind {
  surface,    // a wall, a prop, the ground
  character,  // an enemy (its blood is the shot's own effect)
  breakable,  // what a shot blows apart
};

class ShotImpacts : public engine::behaviour<ShotImpacts> {
 public:
  static constexpr std::string_view component_name = "ShotImpacts";
  // The last one created wins.
  static inline engine::Ref<ShotImpacts> instance;
  static constexpr std::size_t decal_limit = 64;
  static constexpr std::size_t voice_limit = 8;

  engine::Ref<engine::game_object> Sparks;
  engine::Ref<engine::game_object> Decal;
  engine::Ref<engine::game_object> Debris;
  engine::Ref<engine::audio_source> ImpactSound;
  std::string HardClip = "impact";
  std::string FleshClip = "flesh impact";
  // Up to decal_limit.
  int MaxDecals = 24;
  // Metres off the surface a mark is laid, so it never fights the wall for depth.
  float DecalLift = 0.01f;
  // Impacts heard at once from their own places, up to voice_limit: one more moves the voice of
  // the oldest, which has died away by then at the pistol's rate.
  int Voices = 4;

  // A shot landed on `hit`; a no-op without impacts in the scene or for a hit on nothing.
  static void Struck(const engine::stored_hit& hit, struck_kind kind);
  // An enemy's bullet stopped at `point` on a surface facing `normal`.
  static void BulletStopped(engine::vec3 point, engine::vec3 normal);

  void fields(engine::field_visitor& v) override;
  void on_created() override;
  void on_first_frame() override;

  // The marks that show now.
  [[nodiscard]] int DecalCount() const;

 private:
  void Land(const engine::stored_hit& hit, struck_kind kind);
  void Sound(engine::vec3 at, const std::string& clip);
  void Spawn(const engine::game_object& effect, engine::vec3 at, engine::quat facing);
  void Mark(const engine::stored_hit& hit, engine::quat facing);

  std::array<engine::Ref<engine::game_object>, decal_limit> decals_{};
  std::size_t next_decal_ = 0;
  std::array<engine::Ref<engine::audio_source>, voice_limit> voices_{};
  std::size_t voice_count_ = 0;
  std::size_t next_voice_ = 0;
};

}  // namespace trackshot
