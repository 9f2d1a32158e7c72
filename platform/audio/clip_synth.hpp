#pragma once
// Sounds made in code, so the game has its shots, steps and jingles without shipping audio
// files. Every clip is the same on every run (the noise comes from a fixed seed).

#include <span>
#include <string_view>

#include "platform/audio/audio_clip.hpp"

namespace engine {

inline constexpr int synth_sample_rate = 22050;

// "shot", "footstep", "reload", "explosion", "level complete", "level failed", "door open",
// "door close", "rotor" (loops seamlessly), "crash", "hit", "click", "cash", "whoosh", "impact",
// "flesh impact", "enemy shot", "heartbeat", and the music loops "menu music" and "play music".
[[nodiscard]] std::span<const std::string_view> synthesized_clip_names();
// The named clip, or null when no such sound is made in code.
[[nodiscard]] clip_ptr synthesize_clip(std::string_view name);

}  // namespace engine
