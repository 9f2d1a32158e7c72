#include "platform/render/frame_stats.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include <stb/stb_easy_font.h>

namespace engine {

namespace {
constexpr float margin = 8;
constexpr float budget_ms = 1000.0 / 60.0;

// The font's cells are single pixels: grow it with the screen so it stays readable.
float overlay_scale(vec2 screen_size) { return std::max(1.0f, std::floor(screen_size.x / 320.0f)); }

// One colour per phase, in frame_phase order.
constexpr std::array<color, frame_phase_count> phase_colors{{
    {0.95f, 0.85f, 0.2f, 1},  // input
    {0.3f, 0.6f, 1, 1},       // physics
    {0.3f, 1, 0.4f, 1},       // game code
    {1, 0.5f, 0.9f, 1},       // routines and tweens
    {1, 0.55f, 0.2f, 1},      // 3D draw
    {0.6f, 0.95f, 1, 1},      // UI draw
}};

// Text in the font's quads, its top-left corner at (x, top), y up.
void add_text(ui_draw_list& out, std::string text, float x, float top, float scale, color c) {
  std::vector<char> buffer(text.size() * 300 + 64);
  const int quads = stb_easy_font_print(0, 0, text.data(), nullptr, buffer.data(),
                                        static_cast<int>(buffer.size()));
  struct easy_vertex {
    float x, y, z;
    unsigned char rgba[4];
  };
  const auto* v = reinterpret_cast<const easy_vertex*>(buffer.data());
  for (int q = 0; q < quads; ++q) {
    const easy_vertex& a = v[4 * q];
    const easy_vertex& e = v[4 * q + 2];
    const float x0 = x + a.x * scale, x1 = x + e.x * scale;
    const float y0 = top - a.y * scale, y1 = top - e.y * scale;
    out.add_quad({std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)}, c);
  }
}

float text_width(std::string text, float scale) {
  return static_cast<float>(stb_easy_font_width(text.data())) * scale;
}
}  // namespace

void frame_stats::add_frame(double frame_seconds, double draw_seconds, const phase_seconds& phases) {
  samples_[next_] = {frame_seconds, draw_seconds, phases};
  next_ = (next_ + 1) % window;
  count_ = std::min(count_ + 1, window);
}

double frame_stats::mean_frame_ms() const {
  if (count_ == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < count_; ++i) sum += samples_[i].frame;
  return sum / static_cast<double>(count_) * 1000.0;
}

double frame_stats::worst_frame_ms() const {
  double worst = 0;
  for (std::size_t i = 0; i < count_; ++i) worst = std::max(worst, samples_[i].frame);
  return worst * 1000.0;
}

double frame_stats::mean_draw_ms() const {
  if (count_ == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < count_; ++i) sum += samples_[i].draw;
  return sum / static_cast<double>(count_) * 1000.0;
}

double frame_stats::fps() const {
  const double ms = mean_frame_ms();
  return ms > 0 ? 1000.0 / ms : 0;
}

std::string frame_stats::summary() const {
  char line[96];
  std::snprintf(line, sizeof line, "%.1f ms  %.0f fps  worst %.1f  draw %.1f", mean_frame_ms(),
                fps(), worst_frame_ms(), mean_draw_ms());
  return line;
}

void frame_stats::append_overlay(ui_draw_list& out, vec2 screen_size) const {
  std::string text = summary();
  const float scale = overlay_scale(screen_size);
  const float line_h = static_cast<float>(stb_easy_font_height(text.data())) * scale;
  // A bar a pixel or more wide per frame, narrower on a screen too small for them all.
  const float bar_width = std::min(scale, (screen_size.x - 2 * margin) / static_cast<float>(window));
  const float graph_w = bar_width * static_cast<float>(window);
  const float bar_px_per_ms = 2 * scale;  // 16.7 ms is 33 pixels at scale 1
  const float graph_h = 50 * scale;
  const float top = screen_size.y - margin;
  // The legend: a swatch and a name per phase, on as many lines as the panel's width needs.
  const float swatch = line_h * 0.8f;
  std::vector<std::pair<float, float>> legend_at;  // x, line index
  float x = 0, lines = 1;
  for (std::string_view name : frame_phase_names) {
    const float w = swatch + 4 + text_width(std::string(name), scale) + 3 * scale;
    if (x > 0 && x + w > graph_w) {
      x = 0;
      ++lines;
    }
    legend_at.emplace_back(x, lines - 1);
    x += w;
  }
  const float panel_w = std::max(text_width(text, scale), graph_w) + 2 * margin;
  const float panel_h = line_h * (1 + lines) + graph_h + 4 * margin;
  out.add_quad({0, top - panel_h + margin, std::min(panel_w, screen_size.x), panel_h}, {0, 0, 0, 0.6f});
  add_text(out, text, margin, top, scale, {1, 1, 1, 1});
  for (std::size_t p = 0; p < frame_phase_count; ++p) {
    const float lx = margin + legend_at[p].first;
    const float ltop = top - line_h * (1 + legend_at[p].second) - margin;
    out.add_quad({lx, ltop - swatch, swatch, swatch}, phase_colors[p]);
    add_text(out, std::string(frame_phase_names[p]), lx + swatch + 4, ltop, scale, {1, 1, 1, 1});
  }
  // Bars, oldest on the left: the phases stacked from the bottom; a frame without phases is
  // one bar, red above the 60 fps budget.
  const float base = top - line_h * (1 + lines) - 2 * margin - graph_h;
  for (std::size_t i = 0; i < count_; ++i) {
    const sample& s = samples_[(next_ + window - count_ + i) % window];
    const float bx = margin + bar_width * static_cast<float>(i);
    const float bw = std::max(bar_width - (bar_width >= 2 ? 1.0f : 0.0f), 0.5f);
    double phased = 0;
    for (double t : s.phases) phased += t;
    if (phased <= 0) {
      const float ms = static_cast<float>(s.frame * 1000.0);
      const color c = ms > budget_ms ? color{1, 0.3f, 0.2f, 1} : color{0.3f, 1, 0.4f, 1};
      out.add_quad({bx, base, bw, std::min(graph_h, ms * bar_px_per_ms)}, c);
      continue;
    }
    float y = 0;
    for (std::size_t p = 0; p < frame_phase_count && y < graph_h; ++p) {
      const float h = std::min(graph_h - y, static_cast<float>(s.phases[p] * 1000.0) * bar_px_per_ms);
      if (h > 0) out.add_quad({bx, base + y, bw, h}, phase_colors[p]);
      y += h;
    }
  }
  out.add_quad({margin, base + budget_ms * bar_px_per_ms, graph_w, std::max(1.0f, scale / 2)}, {1, 1, 1, 0.7f});
}

}  // namespace engine
