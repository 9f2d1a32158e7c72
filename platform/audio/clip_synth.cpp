/*
 * Builds the game's sound effects as arrays of float samples and hands them out as clips by name.
 * A recipe sizes a buffer in seconds, then layers notes, filtered noise bursts and falling thumps
 * into it; these helpers add to what is there, so layers overlap freely. synthesize_clip finds the
 * recipe, runs it, scales down a result that is too loud and wraps it in a clip. Nothing is cached
 * here: each call makes the samples again.
 */
#include "platform/audio/clip_synth.hpp"

#include "platform/audio/music_synth.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr float two_pi = 6.28318530718f;

class noise {
 public:
  explicit noise(std::uint32_t seed) : state_(seed) {}
  float next() {
    // A linear congruential generator, with 32-bit wraparound as its modulus. The low 8 bits, the
    // least random in such a generator, are dropped, and the other 24 map to -1 up to just under
    // 1. From state 0 the first value is 3960563 / 8388608 - 1, about -0.53.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// One-pole low-pass; `amount` near 1 keeps only the low rumble.
class low_pass {
 public:
  explicit low_pass(float amount) : a_(amount) {}
  // Blends the previous output with the new sample: with a_ at 0.2, a jump from 0 to 1 comes out
  // as 0.8, then 0.96. With a_ at 0 the input passes unchanged.
  float operator()(float x) { return y_ = y_ * a_ + x * (1 - a_); }

 private:
  float a_;
  float y_ = 0;
};

struct buffer {
  std::vector<float> s;
  explicit buffer(float seconds) : s(static_cast<std::size_t>(seconds * synth_sample_rate)) {}
  [[nodiscard]] std::size_t size() const { return s.size(); }
  [[nodiscard]] static float time(std::size_t i) {
    return static_cast<float>(i) / synth_sample_rate;
  }
};

// `rate` is per second: at 18 the level falls to about 37% in 1/18 s, some 56 ms.
float decay(float t, float rate) { return std::exp(-t * rate); }
float tone(float t, float hz) { return std::sin(two_pi * hz * t); }

// Fades in and out over a few milliseconds so notes start and end without a click.
float edges(float t, float length, float fade = 0.005f) {
  // Linear ramps: with length 0.3 and fade 0.005, the level is 0.2 at 1 ms and again 1 ms before
  // the end. Past `length` it turns negative, so callers stop there.
  return std::min({1.0f, t / fade, (length - t) / fade});
}

// A sine with weaker second and third harmonics. A note that runs past the end of the buffer is
// cut off, without its fade out.
void add_note(buffer& b, float start, float length, float hz, float gain) {
  const auto first = static_cast<std::size_t>(start * synth_sample_rate);
  for (std::size_t i = first; i < b.size(); ++i) {
    const float t = buffer::time(i - first);
    if (t >= length) break;
    const float body = tone(t, hz) + 0.3f * tone(t, hz * 2) + 0.1f * tone(t, hz * 3);
    b.s[i] += gain * body * edges(t, length) * decay(t, 3);
  }
}

// `tone_amount` is the low-pass coefficient, so higher is duller: the explosion uses 0.93, the
// click 0 for raw noise. Generator and filter start anew on each call, so the same seed gives the
// same burst.
void add_burst(buffer& b, float start, float length, float decay_rate, float gain,
               float tone_amount, std::uint32_t seed) {
  noise n(seed);
  low_pass lp(tone_amount);
  const auto first = static_cast<std::size_t>(start * synth_sample_rate);
  for (std::size_t i = first; i < b.size(); ++i) {
    const float t = buffer::time(i - first);
    if (t >= length) break;
    b.s[i] += gain * lp(n.next()) * decay(t, decay_rate) * edges(t, length, 0.002f);
  }
}

void add_thump(buffer& b, float length, float hz, float decay_rate, float gain) {
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = buffer::time(i);
    if (t >= length) break;
    // The pitch heard is the slope of falling * t, which is hz * (1 - t / length), so it drops
    // faster than `falling` does. A 110 Hz thump of 0.3 s is at 55 Hz after 0.15 s.
    const float falling = hz * (1 - 0.5f * t / length);
    b.s[i] += gain * tone(t, falling) * decay(t, decay_rate) * edges(t, length, 0.002f);
  }
}

// Scales the whole clip rather than cutting its peaks, which keeps the waveform's shape: a peak of
// 1.9 halves every sample. Clips that peak at 0.95 or less stay as they are.
void limit(buffer& b) {
  float peak = 0;
  for (float v : b.s) peak = std::max(peak, std::abs(v));
  if (peak > 0.95f)
    for (float& v : b.s) v *= 0.95f / peak;
}

buffer shot() {
  buffer b(0.35f);
  add_burst(b, 0, 0.35f, 18, 0.9f, 0.2f, 11);
  add_thump(b, 0.3f, 110, 14, 0.6f);
  return b;
}

buffer footstep() {
  buffer b(0.14f);
  add_burst(b, 0, 0.14f, 35, 0.7f, 0.85f, 23);
  add_thump(b, 0.1f, 70, 40, 0.4f);
  return b;
}

// Three separate clicks, each a little louder than the one before; the last ends at 0.63 s, inside
// the 0.7 s buffer.
buffer reload() {
  buffer b(0.7f);
  add_burst(b, 0.0f, 0.05f, 80, 0.6f, 0.1f, 31);
  add_burst(b, 0.3f, 0.06f, 70, 0.7f, 0.1f, 37);
  add_burst(b, 0.55f, 0.08f, 60, 0.8f, 0.05f, 41);
  return b;
}

buffer explosion() {
  buffer b(1.6f);
  add_burst(b, 0, 1.6f, 2.5f, 1.0f, 0.93f, 53);
  add_burst(b, 0, 0.2f, 20, 0.5f, 0.3f, 59);
  add_thump(b, 1.2f, 48, 3, 0.7f);
  return b;
}

buffer level_complete() {
  buffer b(1.3f);
  const std::array<float, 4> notes{523.25f, 659.25f, 783.99f, 1046.5f};  // C E G C
  // Notes start 0.12 s apart but last 0.3 s, so they overlap. The last starts at 0.36 s and rings
  // for 0.9 s, ending at 1.26 s, just inside the buffer.
  for (std::size_t i = 0; i < notes.size(); ++i)
    add_note(b, 0.12f * static_cast<float>(i), i + 1 == notes.size() ? 0.9f : 0.3f, notes[i],
             0.35f);
  return b;
}

buffer level_failed() {
  buffer b(1.2f);
  const std::array<float, 3> notes{392.0f, 349.23f, 261.63f};  // G F C, falling
  for (std::size_t i = 0; i < notes.size(); ++i)
    add_note(b, 0.25f * static_cast<float>(i), i + 1 == notes.size() ? 0.7f : 0.3f, notes[i], 0.4f);
  return b;
}

buffer door(bool opening) {
  buffer b(0.8f);
  noise n(opening ? 67u : 71u);
  low_pass lp(0.97f);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = buffer::time(i);
    // As the phase is hz * t, the pitch moves twice as fast as hz: opening glides from 90 to 186
    // Hz over 0.8 s, closing from 150 down to 54 Hz.
    const float hz = opening ? 90 + 60 * t : 150 - 60 * t;
    b.s[i] = (0.5f * lp(n.next()) * 4 + 0.25f * tone(t, hz)) * edges(t, 0.8f, 0.05f);
  }
  if (!opening) add_thump(b, 0.15f, 80, 25, 0.5f);  // the leaves meeting
  return b;
}

// Exactly twelve blade beats in one second, so the loop joins without a seam.
buffer rotor() {
  buffer b(1.0f);
  noise n(73);
  low_pass lp(0.9f);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = buffer::time(i);
    // The beat at 12 Hz and the tone at 36 Hz both complete whole cycles in the one-second buffer,
    // so they end where they began. A fade from edges() would be heard as a dip on each pass of
    // the loop.
    const float beat = 0.5f + 0.5f * std::cos(two_pi * 12 * t);
    b.s[i] = 0.6f * lp(n.next()) * beat * beat + 0.2f * tone(t, 36);
  }
  return b;
}

buffer crash() {
  buffer b(1.2f);
  add_burst(b, 0, 1.2f, 3.5f, 0.8f, 0.5f, 79);
  for (float hz : {420.0f, 613.0f, 977.0f}) add_note(b, 0, 1.0f, hz, 0.12f);
  add_thump(b, 0.5f, 60, 6, 0.6f);
  return b;
}

buffer hit() {
  buffer b(0.15f);
  add_burst(b, 0, 0.15f, 30, 0.6f, 0.6f, 83);
  add_thump(b, 0.12f, 160, 30, 0.5f);
  return b;
}

buffer click() {
  buffer b(0.03f);
  add_burst(b, 0, 0.03f, 150, 0.5f, 0.0f, 89);
  return b;
}

buffer cash() {
  buffer b(0.4f);
  add_note(b, 0, 0.12f, 987.77f, 0.35f);     // B
  add_note(b, 0.08f, 0.3f, 1318.5f, 0.35f);  // E
  return b;
}

buffer whoosh() {
  buffer b(0.5f);
  noise n(97);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = buffer::time(i);
    // Half a sine cycle: 0 at the start, 1 at 0.25 s and 0 again at 0.5 s, so it needs no edges().
    // It is tied to the buffer's length; change both together.
    const float swell = std::sin(two_pi * 0.5f * t / 0.5f);  // rises and falls once
    b.s[i] = 0.6f * n.next() * swell * swell;
  }
  low_pass lp(0.8f);
  for (float& v : b.s) v = lp(v);
  return b;
}

// A bullet striking something hard: a sharp crack with a short ring.
buffer impact() {
  buffer b(0.18f);
  add_burst(b, 0, 0.18f, 45, 0.8f, 0.05f, 101);
  add_note(b, 0, 0.12f, 1870, 0.12f);
  return b;
}

// A bullet striking a body: dull and short, no ring.
buffer flesh_impact() {
  buffer b(0.12f);
  add_burst(b, 0, 0.12f, 40, 0.6f, 0.75f, 103);
  add_thump(b, 0.1f, 120, 35, 0.4f);
  return b;
}

// An enemy's gun: the player's shot heard from afar, lower and duller.
buffer enemy_shot() {
  buffer b(0.4f);
  add_burst(b, 0, 0.4f, 14, 0.75f, 0.55f, 107);
  add_thump(b, 0.3f, 85, 12, 0.5f);
  return b;
}

// One heartbeat, lub and dub, with the rest of the second silent.
buffer heartbeat() {
  buffer b(0.5f);
  add_thump(b, 0.12f, 55, 25, 0.9f);
  // add_thump writes from the start of a buffer, so the second beat is made in its own and mixed
  // in 0.22 s later.
  buffer dub(0.12f);
  add_thump(dub, 0.1f, 48, 30, 0.6f);
  const auto offset = static_cast<std::size_t>(0.22f * synth_sample_rate);
  for (std::size_t i = 0; i < dub.size() && offset + i < b.size(); ++i) b.s[offset + i] += dub.s[i];
  return b;
}

// Wraps finished samples in a buffer, so that music fits the same recipe type as the effects.
buffer music(std::vector<float> samples) {
  buffer b(0);
  b.s = std::move(samples);
  return b;
}

struct recipe {
  std::string_view name;
  buffer (*make)();
};

// The size here and in synthesized_clip_names must match the number of entries. One entry short
// would leave a recipe with an empty name and a null maker.
const std::array<recipe, 20>& recipes() {
  static const std::array<recipe, 20> all{{
      {"shot", shot},
      {"footstep", footstep},
      {"reload", reload},
      {"explosion", explosion},
      {"level complete", level_complete},
      {"level failed", level_failed},
      {"door open", [] { return door(true); }},
      {"door close", [] { return door(false); }},
      {"rotor", rotor},
      {"crash", crash},
      {"hit", hit},
      {"click", click},
      {"cash", cash},
      {"whoosh", whoosh},
      {"impact", impact},
      {"flesh impact", flesh_impact},
      {"enemy shot", enemy_shot},
      {"heartbeat", heartbeat},
      {"menu music", [] { return music(compose_menu_music(synth_sample_rate)); }},
      {"play music", [] { return music(compose_play_music(synth_sample_rate)); }},
  }};
  return all;
}

}  // namespace

std::span<const std::string_view> synthesized_clip_names() {
  // Static, so the span returned stays valid for the rest of the program.
  static const auto names = [] {
    std::array<std::string_view, 20> n{};
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = recipes()[i].name;
    return n;
  }();
  return names;
}

clip_ptr synthesize_clip(std::string_view name) {
  for (const auto& r : recipes())
    if (r.name == name) {
      buffer b = r.make();
      // Summed layers can pass full scale, so the level is checked once, on the finished mix.
      limit(b);
      return std::make_shared<const audio_clip>(std::string(name), std::move(b.s),
                                                synth_sample_rate);
    }
  return nullptr;
}

}  // namespace engine
