#include "platform/audio/music_synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr double two_pi = 6.283185307179586;

double midi_hz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

class track {
 public:
  track(int rate, double bpm, int bars) : rate_(rate), beat_(60.0 / bpm), s_(samples_for(rate, bpm, bars), 0.0f) {}

  [[nodiscard]] double beat() const { return beat_; }

  // A note with a soft attack and a decay; it ends before the loop does, so the join is clean.
  // The partials turn as a phasor and the decay multiplies down, sample by sample: a loop of
  // music is made in a few milliseconds rather than with millions of sines and exponentials.
  void note(double at_beat, double beats, int midi, float gain, double brightness, double attack = 0.01) {
    const double length = beats * beat_;
    const double step = two_pi * midi_hz(midi) / rate_;
    const double turn_c = std::cos(step), turn_s = std::sin(step);
    const double fall = std::exp(-1.5 / (length * rate_));
    double c = 1, s = 0, decay = 1;
    for_span(at_beat, length, [&](double t) {
      const double env = std::min({1.0, t / attack, (length - t) / 0.02}) * decay;
      // sin 2x and sin 3x from sin x and cos x.
      const double body = s + brightness * 2 * s * c + brightness * 0.4 * s * (3 - 4 * s * s);
      const double next_c = c * turn_c - s * turn_s;
      s = s * turn_c + c * turn_s;
      c = next_c;
      decay *= fall;
      return gain * env * body;
    });
  }

  // A kick: a falling sine that thumps on the beat.
  void kick(double at_beat, float gain) {
    for_span(at_beat, 0.25, [&](double t) {
      const double hz = 50 + 90 * std::exp(-t * 30);
      return gain * std::exp(-t * 14) * std::sin(two_pi * hz * t);
    });
  }

  // A hat: a short burst of bright noise.
  void hat(double at_beat, float gain) {
    std::uint32_t state = 12345u + static_cast<std::uint32_t>(at_beat * 97);
    double last = 0;
    for_span(at_beat, 0.06, [&](double t) {
      state = state * 1664525u + 1013904223u;
      const double white = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
      const double bright = white - last;  // a first difference keeps the hiss, drops the rumble
      last = white;
      return gain * std::exp(-t * 60) * bright;
    });
  }

  std::vector<float> finish() {
    float peak = 0;
    for (float v : s_) peak = std::max(peak, std::abs(v));
    if (peak > 0.8f)
      for (float& v : s_) v *= 0.8f / peak;
    return std::move(s_);
  }

 private:
  static std::size_t samples_for(int rate, double bpm, int bars) {
    return static_cast<std::size_t>(std::llround(bars * 4 * 60.0 / bpm * rate));
  }
  template <class F>
  void for_span(double at_beat, double seconds, F&& value) {
    const auto first = static_cast<std::size_t>(at_beat * beat_ * rate_);
    const auto count = static_cast<std::size_t>(seconds * rate_);
    for (std::size_t i = 0; i < count && first + i < s_.size(); ++i)
      s_[first + i] += static_cast<float>(value(static_cast<double>(i) / rate_));
  }

  int rate_;
  double beat_;
  std::vector<float> s_;
};

struct chord {
  int root;
  std::array<int, 3> tones;
};

}  // namespace

std::vector<float> compose_menu_music(int rate) {
  // A minor, F, C, G: slow pads and a gentle arpeggio.
  const std::array<chord, 4> bars{{{57, {69, 72, 76}}, {53, {69, 72, 77}}, {48, {67, 72, 76}}, {55, {67, 71, 74}}}};
  track t(rate, 84, 4);
  for (int bar = 0; bar < 4; ++bar) {
    const chord& c = bars[static_cast<std::size_t>(bar)];
    const double start = bar * 4.0;
    t.note(start, 3.9, c.root - 12, 0.22f, 0.2, 0.05);
    for (int tone : c.tones) t.note(start, 3.9, tone - 12, 0.07f, 0.1, 0.3);
    for (int step = 0; step < 8; ++step)
      t.note(start + step * 0.5, 0.45, c.tones[static_cast<std::size_t>(step % 3)] + (step >= 6 ? 12 : 0), 0.09f, 0.35);
  }
  return t.finish();
}

std::vector<float> compose_play_music(int rate) {
  // D minor, B flat, F, C at a running tempo: eighth-note bass, kick on the beat, hats between.
  const std::array<chord, 4> bars{{{50, {62, 65, 69}}, {46, {62, 65, 70}}, {53, {65, 69, 72}}, {48, {64, 67, 72}}}};
  track t(rate, 124, 4);
  for (int bar = 0; bar < 4; ++bar) {
    const chord& c = bars[static_cast<std::size_t>(bar)];
    const double start = bar * 4.0;
    for (int step = 0; step < 8; ++step) t.note(start + step * 0.5, 0.45, c.root - 12 + (step % 4 == 3 ? 12 : 0), 0.3f, 0.5);
    for (int beat = 0; beat < 4; ++beat) {
      t.kick(start + beat, 0.45f);
      t.hat(start + beat + 0.5, 0.08f);
    }
    for (int step = 0; step < 4; ++step)
      t.note(start + step, 0.9, c.tones[static_cast<std::size_t>((bar + step) % 3)], 0.08f, 0.6);
  }
  return t.finish();
}

}  // namespace engine
