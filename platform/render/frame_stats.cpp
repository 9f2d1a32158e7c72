#include "platform/render/frame_stats.hpp"

#include <algorithm>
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
}  // namespace

void frame_stats::add_frame(double frame_seconds, double draw_seconds) {
  samples_[next_] = {frame_seconds, draw_seconds};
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
  const float text_scale = overlay_scale(screen_size);
  const float bar_width = text_scale;
  const float bar_px_per_ms = text_scale;  // 16.7 ms is 17 pixels at scale 1
  const float text_h = static_cast<float>(stb_easy_font_height(text.data())) * text_scale;
  const float text_w = static_cast<float>(stb_easy_font_width(text.data())) * text_scale;
  const float graph_h = 30 * text_scale;
  const float top = screen_size.y - margin;
  const float panel_w = std::max(text_w, bar_width * window) + 2 * margin;
  const float panel_h = text_h + graph_h + 3 * margin;
  out.add_quad({0, top - panel_h + margin, panel_w, panel_h}, {0, 0, 0, 0.6f});

  // Each glyph of the font is a handful of axis-aligned quads, y growing downward.
  std::vector<char> buffer(text.size() * 300 + 64);
  const int quads = stb_easy_font_print(0, 0, text.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
  struct easy_vertex {
    float x, y, z;
    unsigned char rgba[4];
  };
  const auto* v = reinterpret_cast<const easy_vertex*>(buffer.data());
  for (int q = 0; q < quads; ++q) {
    const easy_vertex& a = v[4 * q];
    const easy_vertex& c = v[4 * q + 2];
    const float x0 = margin + a.x * text_scale, x1 = margin + c.x * text_scale;
    const float y0 = top - a.y * text_scale, y1 = top - c.y * text_scale;
    out.add_quad({std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)}, {1, 1, 1, 1});
  }

  // Bars, oldest on the left; red above the 60 fps budget.
  const float base = top - text_h - margin - graph_h;
  for (std::size_t i = 0; i < count_; ++i) {
    const sample& s = samples_[(next_ + window - count_ + i) % window];
    const float ms = static_cast<float>(s.frame * 1000.0);
    const float h = std::min(graph_h, ms * bar_px_per_ms);
    const color c = ms > budget_ms ? color{1, 0.3f, 0.2f, 1} : color{0.3f, 1, 0.4f, 1};
    out.add_quad({margin + bar_width * static_cast<float>(i), base, bar_width - 1, h}, c);
  }
  out.add_quad({margin, base + budget_ms * bar_px_per_ms, bar_width * window, 1}, {1, 1, 1, 0.5f});
}

}  // namespace engine
