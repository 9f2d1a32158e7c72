// The game binary in a real window under Xvfb, driven line by line through its automation
// script: the main menu shows, a mouse click on start (the mouse acting as the first touch)
// begins the first level, and the pictures show the level, the cross-hair and the HUD.
// Fixed views are compared with stored pictures; TRACKSHOT_UPDATE_GOLDEN=1 rewrites them.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/image_file.hpp"
#include "platform/render/texture.hpp"
#include "platform/store/scratch_folder.hpp"

namespace app_test {
namespace {

using nlohmann::json;

constexpr int screen_w = 720;
constexpr int screen_h = 1280;

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::filesystem::path golden_dir() { return std::filesystem::path(TRACKSHOT_SOURCE_DIR) / "tests/app/golden"; }

bool updating_goldens() {
  const char* v = std::getenv("TRACKSHOT_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

std::string read_file(const std::filesystem::path& p) {
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

// The game under Xvfb with its script on a pipe: one line out, one JSON answer back.
class windowed_game {
 public:
  windowed_game(const std::filesystem::path& data, const std::filesystem::path& errors) : errors_(errors) {
    // Tests run side by side: each looks for a free display from its own starting number, as
    // two xvfb-run -a started at once from the same number can both pick it.
    const std::string first_display = std::to_string(100 + ::getpid() % 800);
    const std::string cmd = "exec timeout 180 xvfb-run -a -n " + first_display + " -s " + quote("-screen 0 720x1280x24") + " " +
                            quote(TRACKSHOT_BINARY) + " --scene " +
                            quote(std::string(TRACKSHOT_SOURCE_DIR) + "/scenes/game.scene.json") + " --data " +
                            quote(data.string()) + " --script - 2>" + quote(errors.string());
    int to_game[2], from_game[2];
    if (::pipe(to_game) != 0 || ::pipe(from_game) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_game[0], 0);
      ::dup2(from_game[1], 1);
      ::close(to_game[1]);
      ::close(from_game[0]);
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(to_game[0]);
    ::close(from_game[1]);
    to_ = ::fdopen(to_game[1], "w");
    from_ = ::fdopen(from_game[0], "r");
  }
  ~windowed_game() {
    if (to_) std::fclose(to_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (from_) std::fclose(from_);
  }
  windowed_game(const windowed_game&) = delete;
  windowed_game& operator=(const windowed_game&) = delete;

  [[nodiscard]] bool running() const { return pid_ > 0 && to_ && from_; }

  // The answer to one script line; a discarded json when the game has gone.
  json ask(const std::string& line) {
    std::fprintf(to_, "%s\n", line.c_str());
    std::fflush(to_);
    char* buf = nullptr;
    std::size_t cap = 0;
    json answer = json::value_t::discarded;
    while (::getline(&buf, &cap, from_) > 0) {
      answer = json::parse(buf, nullptr, false);
      if (!answer.is_discarded() && answer.contains("ok")) break;
      answer = json::value_t::discarded;  // a line the game printed for people
    }
    std::free(buf);
    return answer;
  }
  // Ends the script and waits: the game's exit status.
  int finish() {
    std::fclose(to_);
    to_ = nullptr;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  [[nodiscard]] std::string errors() const { return read_file(errors_); }

 private:
  std::filesystem::path errors_;
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

engine::color32 parse_color(const std::string& hex) {
  auto byte = [&](int i) { return static_cast<std::uint8_t>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)); };
  return {byte(0), byte(1), byte(2), hex.size() >= 9 ? byte(3) : std::uint8_t{255}};
}

int channel_distance(engine::color32 a, engine::color32 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels of the band (screen rows from the bottom) that are far from `c`.
double fraction_unlike(const engine::texture& t, engine::color32 c, int y0, int y1) {
  long long off = 0, all = 0;
  for (int y = y0; y < y1; y += 2)
    for (int x = 0; x < t.width(); x += 2, ++all)
      if (channel_distance(t.get_pixel32(x, y), c) > 24) ++off;
  return all ? static_cast<double>(off) / static_cast<double>(all) : 0;
}

// A quarter-size copy (box filtered), so stored pictures stay small and tolerant of
// single-pixel differences between software renderers.
engine::texture quarter(const engine::texture& t) {
  engine::texture q(t.width() / 4, t.height() / 4);
  for (int y = 0; y < q.height(); ++y)
    for (int x = 0; x < q.width(); ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
          const auto p = t.get_pixel32(4 * x + dx, 4 * y + dy);
          sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
        }
      q.set_pixel32(x, y, {static_cast<std::uint8_t>(sum[0] / 16), static_cast<std::uint8_t>(sum[1] / 16),
                           static_cast<std::uint8_t>(sum[2] / 16), static_cast<std::uint8_t>(sum[3] / 16)});
    }
  return q;
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_xvfb_run()) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so no real window can open";
    game = std::make_unique<windowed_game>(dir.path() / "data", dir.path() / "stderr.txt");
    ASSERT_TRUE(game->running()) << "cannot start the game under xvfb-run";
  }
  void TearDown() override {
    if (game && game->running()) {
      const int status = game->finish();
      EXPECT_EQ(status, 0) << game->errors();
    }
  }

  json ok(const std::string& line) {
    json a = game->ask(line);
    EXPECT_FALSE(a.is_discarded()) << line << ": the game gave no answer; its errors:\n" << game->errors();
    if (a.is_discarded()) return json::object();
    EXPECT_TRUE(a.value("ok", false)) << line << ": " << a.dump();
    return a;
  }
  // The screen pixel of a UI element's pivot (its world x, y).
  std::pair<int, int> screen_point(const std::string& id) {
    const json o = ok("object #" + id);
    if (!o.contains("position")) return {-1, -1};
    return {static_cast<int>(std::lround(o["position"][0].get<double>())),
            static_cast<int>(std::lround(o["position"][1].get<double>()))};
  }
  engine::color32 color_of(const std::string& path, const std::string& field) {
    const json v = ok("get " + path + " " + field);
    return v.contains("value") && v["value"].is_string() ? parse_color(v["value"].get<std::string>())
                                                         : engine::color32{0, 0, 0, 0};
  }
  std::shared_ptr<engine::texture> picture(const std::string& name) {
    const auto file = dir.path() / (name + ".png");
    ok("screenshot " + file.string());
    std::string error;
    auto t = engine::texture::load(file.string(), &error);
    EXPECT_NE(t, nullptr) << error;
    if (t) {
      EXPECT_EQ(t->width(), screen_w);
      EXPECT_EQ(t->height(), screen_h);
    }
    return t;
  }
  // A real press of the left button at the element's screen position.
  void click_at(const std::string& id) {
    const auto [x, y] = screen_point(id);
    ok("mouse move " + std::to_string(x) + " " + std::to_string(y));
    ok("frames 1");
    ok("mouse down 0");
    ok("frames 2");
    ok("mouse up 0");
    ok("frames 1");
  }
  void compare_with_golden(const engine::texture& got, const std::string& name) {
    const engine::texture small = quarter(got);
    const auto path = golden_dir() / (name + ".png");
    std::string error;
    if (updating_goldens()) {
      std::filesystem::create_directories(golden_dir());
      ASSERT_TRUE(engine::write_png(path.string(), small, &error)) << error;
      std::cout << "rewrote " << path.string() << "\n";
      return;
    }
    const auto want = engine::texture::load(path.string(), &error);
    ASSERT_NE(want, nullptr) << error << " (run with TRACKSHOT_UPDATE_GOLDEN=1 to store it)";
    const auto d = engine::compare_images(small, *want);
    if (!(d.same_size && d.mean_abs <= 2.0 && d.outlier_fraction <= 0.01)) {
      const auto actual = std::filesystem::temp_directory_path() / ("trackshot-window-" + name + ".png");
      (void)engine::write_png(actual.string(), small, &error);
      ADD_FAILURE() << name << " differs from its stored picture: mean " << d.mean_abs << " levels, "
                    << d.outlier_fraction * 100 << "% of pixels off by more than 16, worst " << d.max_abs
                    << "; this frame is in " << actual.string();
    }
  }

  trackshot_test::scratch_folder dir;
  std::unique_ptr<windowed_game> game;
};

TEST_F(WindowEndToEnd, AClickOnStartBeginsTheFirstLevelWithItsGeometryCrossHairAndHud) {
  ok("frames 5");
  const auto menu = picture("menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(ok("get #gm GameManager.IsGameStarted")["value"].get<bool>());
  const engine::color32 start_color = color_of("#start_button", "Image.color");
  const auto [sx, sy] = screen_point("start_button");
  EXPECT_LE(channel_distance(menu->get_pixel32(sx, sy - 40), start_color), 12)
      << "the start button is not drawn where the player would press it";

  click_at("start_button");
  EXPECT_TRUE(ok("get #gm GameManager.IsGameStarted")["value"].get<bool>()) << "the click did not start the game";
  ok("frames 60");
  const auto level = picture("level");
  ASSERT_NE(level, nullptr);

  const auto d = engine::compare_images(*menu, *level);
  EXPECT_GT(d.mean_abs, 5.0) << "the level looks like the menu";

  // The 3D area between the HUD and the bottom edge shows the level, not the clear colour.
  const engine::color32 clear = color_of("#fps_camera", "Camera.clear_color");
  EXPECT_GT(fraction_unlike(*level, clear, 0, screen_h * 2 / 3), 0.5) << "the level's geometry is missing";

  // HUD pieces sit where their layout puts them, in their own colours; the menu has none.
  for (const std::string id : {"cross_hair", "health_fill"}) {
    SCOPED_TRACE(id);
    const auto [x, y] = screen_point(id);
    const engine::color32 want = color_of("#" + id, "Image.color");
    EXPECT_LE(channel_distance(level->get_pixel32(x, y), want), 12);
    EXPECT_GT(channel_distance(menu->get_pixel32(x, y), want), 12);
  }
  const auto [cx, cy] = screen_point("cross_hair");
  EXPECT_LE(std::abs(cx - screen_w / 2) + std::abs(cy - screen_h / 2), 40) << "the cross-hair is off centre";
  // The level's name is written in light text near the top.
  const auto [lx, ly] = screen_point("level_txt");
  EXPECT_GT(ly, screen_h * 3 / 4) << "the level label is not near the top";
  int light = 0;
  for (int y = ly - 20; y < ly + 20; ++y)
    for (int x = lx - 100; x < lx + 100; ++x)
      if (channel_distance(level->get_pixel32(x, y), {255, 255, 255, 255}) < 40) ++light;
  EXPECT_GT(light, 100) << "no text where the level label is";
}

TEST_F(WindowEndToEnd, FixedViewsMatchTheirStoredPictures) {
  ok("frames 5");
  const auto menu = picture("menu");
  ASSERT_NE(menu, nullptr);
  compare_with_golden(*menu, "menu");
  click_at("start_button");
  ok("frames 60");
  const auto start = picture("level_start");
  ASSERT_NE(start, nullptr);
  compare_with_golden(*start, "level_start");
  ok("frames 540");
  const auto stop = picture("first_stop");
  ASSERT_NE(stop, nullptr);
  compare_with_golden(*stop, "first_stop");
}

}  // namespace
}  // namespace app_test
