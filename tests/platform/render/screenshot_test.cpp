// Renders a tiny scene through the real window and OpenGL backend (off-screen by default) and
// compares the frames with stored pictures. TRACKSHOT_UPDATE_GOLDEN=1 rewrites the stored ones.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/input/input_state.hpp"
#include "platform/render/camera.hpp"
#include "platform/app/game_window.hpp"
#include "platform/render/image_file.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text_label.hpp"

namespace {

using engine::color;
using engine::vec3;

// The frame is 9:16 like the 720 x 1280 canvas of the UI tests, so canvas units shrink by the same
// 0.375 on both axes. The stored pictures have this size too, and a change here means storing them
// again.
constexpr int view_w = 270;
constexpr int view_h = 480;

// Built from the source folder the build passes in, so the pictures are found whatever the working
// directory is, and an update changes the source tree itself.
std::filesystem::path golden_dir() { return std::filesystem::path(TRACKSHOT_SOURCE_DIR) / "tests/platform/render/golden"; }

bool updating_goldens() {
  const char* v = std::getenv("TRACKSHOT_UPDATE_GOLDEN");
  // An unset variable gives null and must be tested before the string is made. Just the exact text
  // "1" turns updating on; "0" or "true" leaves the pictures alone.
  return v && std::string(v) == "1";
}

std::shared_ptr<engine::texture> checker() {
  auto t = std::make_shared<engine::texture>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      t->set_pixel32(x, y, (x + y) % 2 ? engine::color32{240, 240, 240, 255} : engine::color32{30, 60, 200, 255});
  // A plain 8 x 8 checker looks the same after a half turn, since (7 - x) + (7 - y) has the same
  // parity as x + y. One odd cell makes every orientation tell.
  t->set_pixel32(0, 0, {255, 200, 0, 255});  // marks the bottom-left corner
  // Keeps the cells hard-edged, so a sample inside the marked cell is not blended with its
  // neighbours.
  t->filter = engine::texture_filter::point;
  t->apply();
  return t;
}

// One window serves the whole suite, while the scene is a plain member and so is new for each
// test. A test that resizes the window or turns on its statistics has to put that back, or the
// next test starts from it.
class RenderScreenshot : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);  // an explicit driver (x11 under Xvfb) stays
    std::string error;
    // Ownership leaves the smart pointer here and passes to the static one, which
    // TearDownTestSuite deletes. The message is kept just when opening failed, so open_error_ may
    // be read only while window_ is null.
    window_ = engine::game_window::open(view_w, view_h, &error).release();
    if (!window_) open_error_ = new std::string(error);
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
    delete open_error_;
    open_error_ = nullptr;
  }

 protected:
  void SetUp() override {
    // FAIL returns from SetUp, so the skip below is not reached. The run under Xvfb sets this
    // variable, since a child whose tests were all skipped would otherwise count as a pass.
    if (!window_ && std::getenv("TRACKSHOT_REQUIRE_GL")) FAIL() << "cannot open the window: " << *open_error_;
    if (!window_) GTEST_SKIP() << "no OpenGL context can be made here: " << *open_error_;
    // The overlay belongs to the shared window, so quads added by an earlier test would still be
    // drawn over this one.
    window_->overlay().clear();
    engine::input_state::of(s).set_screen_size(window_->width(), window_->height());
    // The scene starts empty; the test bodies run after this and add their objects to a scene that
    // is already running.
    s.start();
  }

  // Makes a root object with one mesh renderer and returns it, so a test can go on to change what
  // the arguments do not cover, as the textured picture does. Angles are in degrees.
  engine::game_object& thing(const std::string& name, engine::builtin_mesh shape, vec3 pos, vec3 euler, vec3 scale,
                             color c, bool transparent = false) {
    auto& o = s.create_object(name);
    o.get_transform().set_position(pos);
    o.get_transform().set_euler_angles(euler);
    o.get_transform().set_local_scale(scale);
    auto& r = o.add_component<engine::mesh_renderer>();
    r.set_shape(shape);
    r.material().color = c;
    r.material().transparent = transparent;
    return o;
  }
  // The clear colour is fixed here so that the stored pictures share one backdrop. Each camera
  // gets the same object name, so use the returned reference rather than a lookup when there are
  // two.
  engine::camera& camera_at(vec3 pos, vec3 euler, float depth = 0) {
    auto& o = s.create_object("Camera");
    o.get_transform().set_position(pos);
    o.get_transform().set_euler_angles(euler);
    auto& c = o.add_component<engine::camera>();
    c.depth = depth;
    c.clear_color = {0.1f, 0.12f, 0.2f, 1};
    return c;
  }
  // The lit cube, sphere, textured quad, ground and a transparent pane in front.
  void build_test_scene() {
    thing("Ground", engine::builtin_mesh::plane, {0, 0, 0}, {0, 0, 0}, {0.5f, 1, 0.5f}, {0.55f, 0.55f, 0.5f, 1});
    thing("Cube", engine::builtin_mesh::cube, {-1, 0.5f, 0}, {0, 35, 0}, {1, 1, 1}, {0.85f, 0.2f, 0.15f, 1});
    thing("Sphere", engine::builtin_mesh::sphere, {1, 0.6f, 0.3f}, {0, 0, 0}, {1.2f, 1.2f, 1.2f}, {0.2f, 0.75f, 0.3f, 1});
    auto& pic = thing("Picture", engine::builtin_mesh::quad, {0, 2.2f, 1}, {0, 0, 0}, {1.4f, 1.4f, 1}, {1, 1, 1, 1});
    // material() gives a reference to the renderer's own material, so the texture set here stays
    // with the picture.
    pic.get_component<engine::mesh_renderer>()->material().set_texture(checker());
    // At z = -2 the pane stands between the cameras at z = -6 and the other shapes, which shows
    // blending over what lies behind it.
    thing("Pane", engine::builtin_mesh::quad, {0.5f, 1.2f, -2}, {0, 0, 0}, {1.5f, 3, 1}, {1, 0.9f, 0.2f, 0.35f}, true);
  }
  // Draws the scene and reads the pixels back. The read is checked with EXPECT because ASSERT
  // cannot be used in a function that returns a value, so a failed read is recorded and the test
  // goes on.
  engine::texture frame() {
    window_->draw(s);
    engine::texture t;
    EXPECT_TRUE(window_->read_frame(t));
    return t;
  }
  // Drops the fractions of a projected point to pick a pixel; z is ignored. It relies on screen
  // points and texture rows both counting up from the bottom left, and the point has to lie inside
  // the frame.
  static engine::color32 at(const engine::texture& t, vec3 screen) {
    return t.get_pixel32(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  // An ASSERT in here leaves this helper alone, not the test that called it, so callers make it
  // their last step.
  void compare_with_golden(const engine::texture& got, const std::string& name) {
    const auto path = golden_dir() / (name + ".png");
    std::string error;
    // In this mode the frame becomes the stored picture and nothing is compared. The direct pixel
    // checks in the tests still run and can still fail.
    if (updating_goldens()) {
      std::filesystem::create_directories(golden_dir());
      ASSERT_TRUE(engine::write_png(path.string(), got, &error)) << error;
      std::cout << "rewrote " << path.string() << "\n";
      return;
    }
    const auto want = engine::texture::load(path.string(), &error);
    ASSERT_NE(want, nullptr) << error << " (run with TRACKSHOT_UPDATE_GOLDEN=1 to store it)";
    const auto d = engine::compare_images(got, *want);
    // Two limits, because the mean hides small faults. In a frame of 129,600 pixels, a patch of
    // 1,000 that is 100 levels off in every channel moves the mean by just 0.77, but it is 0.77%
    // of the pixels and breaks the 0.5% limit.
    const bool close = d.same_size && d.mean_abs <= 1.0 && d.outlier_fraction <= 0.005;
    if (!close) {
      // The differing frame is saved for viewing next to the stored one. The result of the write
      // is ignored, as the test fails either way.
      const auto actual = std::filesystem::temp_directory_path() / ("trackshot-render-" + name + ".png");
      (void)engine::write_png(actual.string(), got, &error);
      ADD_FAILURE() << name << " differs from its stored picture: mean " << d.mean_abs << " levels, "
                    << d.outlier_fraction * 100 << "% of pixels off by more than 16, worst " << d.max_abs
                    << "; this frame is in " << actual.string();
    }
  }

  engine::scene s;
  // Raw and static because it outlives each fixture object; it is null when no window could be
  // opened.
  static engine::game_window* window_;
  static std::string* open_error_;
};

engine::game_window* RenderScreenshot::window_ = nullptr;
std::string* RenderScreenshot::open_error_ = nullptr;

TEST_F(RenderScreenshot, FrontViewOfTheTestScene) {
  build_test_scene();
  auto& cam = camera_at({0, 1.6f, -6}, {8, 0, 0});
  auto& hud = window_->overlay();
  auto& ring = hud.add_quad({20, 20, 60, 60}, {1, 1, 1, 0.9f});
  ring.fill = engine::fill_method::radial360;
  ring.fill_origin = 2;
  // 0.7 of a full turn leaves a sector of 252 degrees.
  ring.fill_amount = 0.7f;
  hud.add_quad({100, 30, 150, 20}, {0, 0, 0, 0.5f});
  const engine::texture f = frame();
  ASSERT_EQ(f.width(), view_w);
  ASSERT_EQ(f.height(), view_h);

  // What must hold whatever the stored picture says: the cube is red, the sphere green and
  // lit unevenly, the picture upright (its marked corner at the bottom-left).
  const auto cube = at(f, cam.world_to_screen_point({-1.1f, 0.5f, -0.6f}));
  // Channels are compared with each other rather than with fixed levels, since lighting changes
  // how bright the red comes out.
  EXPECT_GT(cube.r, cube.g + 60);
  const auto sphere_lit = at(f, cam.world_to_screen_point({0.8f, 1.0f, -0.1f}));
  const auto sphere_dark = at(f, cam.world_to_screen_point({1.55f, 0.3f, 0.1f}));
  EXPECT_GT(sphere_lit.g, sphere_lit.r + 40);
  // Both sphere points are seen through the pane, so its tint acts on both. From the camera, x =
  // 0.8 crosses the pane at 0.8 * 4 / 5.9 = 0.54 and x = 1.55 at 1.02, and the pane spans -0.25 to
  // 1.25.
  EXPECT_GT(int(sphere_lit.g), int(sphere_dark.g) + 20);
  // The picture is 1.4 wide around (0, 2.2), so its lower left corner is (-0.7, 1.5) and one cell
  // is 1.4 / 8 = 0.175. The point lies inside that first cell, whose colour has no blue.
  const auto corner = at(f, cam.world_to_screen_point({-0.62f, 1.57f, 1}));
  EXPECT_GT(int(corner.r), int(corner.b) + 100);
  compare_with_golden(f, "front");
}

TEST_F(RenderScreenshot, HighViewLooksDownOnTheScene) {
  build_test_scene();
  // Looking down 55 degrees from a height of 7, the middle of the view meets the ground at z = -4
  // + 7 / tan 55, about 0.9, close to the shapes.
  camera_at({0, 7, -4}, {55, 0, 0});
  compare_with_golden(frame(), "high");
}

// A second camera with a higher depth that keeps the colour draws over the first.
TEST_F(RenderScreenshot, LayeredCamerasDrawInDepthOrder) {
  build_test_scene();
  camera_at({0, 1.6f, -6}, {8, 0, 0});
  auto& top = camera_at({3, 0.5f, -3}, {0, -20, 0}, 1);
  // Clearing here would wipe the first camera's picture, and the order of the two would no longer
  // show.
  top.clear = false;
  top.field_of_view = 30;
  compare_with_golden(frame(), "layered");
}

// Faces are seen from the side where their corners run clockwise; a mirrored object keeps
// its visible side.
TEST_F(RenderScreenshot, BackFacesAreCulledAndMirroredObjectsStillShow) {
  auto& cam = camera_at({0, 0, -5}, {0, 0, 0});
  // On black, a quad that is not drawn reads exactly 0 and a visible white one reads well above
  // 100.
  cam.clear_color = {0, 0, 0, 1};
  thing("Facing", engine::builtin_mesh::quad, {-1.5f, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
  // The half turn about y points its back at the camera, so nothing may appear in the middle.
  thing("Away", engine::builtin_mesh::quad, {0, 0, 0}, {0, 180, 0}, {1, 1, 1}, {1, 1, 1, 1});
  // A negative x scale reverses the order of the corners on screen. Culling by that order alone
  // would drop this quad although its front faces the camera.
  thing("Mirrored", engine::builtin_mesh::quad, {1.5f, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {1, 1, 1, 1});
  const engine::texture f = frame();
  EXPECT_GT(at(f, cam.world_to_screen_point({-1.5f, 0, 0})).r, 100);
  EXPECT_EQ(at(f, cam.world_to_screen_point({0, 0, 0})).r, 0);
  EXPECT_GT(at(f, cam.world_to_screen_point({1.5f, 0, 0})).r, 100);
}

// The UI module's canvas is drawn over the 3D view: a radial timer, a half-filled bar and a label.
TEST_F(RenderScreenshot, UiCanvasDrawsOverTheView) {
  build_test_scene();
  camera_at({0, 1.6f, -6}, {8, 0, 0});
  auto& root = s.create_object("Canvas");
  root.add_component<engine::canvas>();
  // Adds a child of the canvas with its position and size in canvas units. The return type is
  // spelled out because a lambda would otherwise return a copy instead of a reference.
  auto element = [&](const std::string& name, engine::vec2 pos, engine::vec2 size) -> engine::game_object& {
    auto& o = s.create_object(name, &root);
    auto& r = o.add_component<engine::rect_layout>();
    r.set_anchored_position(pos);
    r.set_size_delta(size);
    return o;
  };
  auto& timer = element("Timer", {-200, 450}, {160, 160}).add_component<engine::image>();
  timer.set_color({1, 1, 1, 0.85f});
  timer.set_fill_method(engine::fill_method::radial360);
  timer.set_fill_origin(2);
  timer.set_fill_amount(0.6f);
  auto& bar = element("Bar", {0, -500}, {600, 60}).add_component<engine::image>();
  bar.set_color({0.9f, 0.15f, 0.1f, 1});
  bar.set_fill_method(engine::fill_method::horizontal);
  bar.set_fill_amount(0.5f);
  auto& label = element("Label", {100, 450}, {400, 120}).add_component<engine::text_label>();
  label.set_text("LEVEL 3");
  label.set_font_size(72);
  label.set_color({1, 1, 1, 1});
  const engine::texture f = frame();
  // The bar's filled left half is red, its empty right half shows the ground behind it.
  const float bar_y = (1280 / 2.0f - 500) * view_h / 1280.0f;
  // The bar's centre is 500 units below the middle of the canvas, so its row is (640 - 500) * 480
  // / 1280 = 52.5, cut to 52. It spans about 22 to 247 pixels across and is filled up to 135, so
  // the samples near 81 and 189 fall on either side of the fill's edge.
  const auto left = f.get_pixel32(static_cast<int>(view_w * 0.3f), static_cast<int>(bar_y));
  const auto right = f.get_pixel32(static_cast<int>(view_w * 0.7f), static_cast<int>(bar_y));
  EXPECT_GT(int(left.r), int(left.g) + 100);
  EXPECT_LT(int(right.r), int(right.g) + 30);
  compare_with_golden(f, "hud");
}

// A picture changed in one rectangle sends only that rectangle, and the frame shows it.
TEST_F(RenderScreenshot, AChangedRegionOfATextureIsSentAloneAndShows) {
  camera_at({0, 0, -5}, {0, 0, 0});
  auto& root = s.create_object("Canvas");
  root.add_component<engine::canvas>();
  auto& o = s.create_object("Cover", &root);
  // Covers the whole 720 x 1280 canvas, so the texture is stretched over the full frame and a
  // texture position maps to the same fraction of the screen.
  o.add_component<engine::rect_layout>().set_size_delta({720, 1280});
  auto tex = std::make_shared<engine::texture>(64, 64, engine::color32{200, 200, 200, 255});
  // Without blending between texture pixels, the colours below can be compared exactly.
  tex->filter = engine::texture_filter::point;
  tex->apply();
  o.add_component<engine::image>().set_sprite(engine::sprite::whole(tex));
  (void)frame();
  // The first draw sends the whole picture, 4096 texels. The counter covers the latest frame
  // alone: the next check expects 160, not 4256.
  EXPECT_EQ(window_->counters().texels, 64 * 64);

  const auto px = tex->edit_pixels32();
  for (int y = 40; y < 50; ++y)
    for (int x = 8; x < 24; ++x) px[static_cast<std::size_t>(y) * 64 + x] = {255, 0, 0, 255};
  // Left, bottom, right and top, the last two just past the edge: columns 8 to 23 and rows 40 to
  // 49, the block written above. Pixels changed outside the rectangle would not be covered by it.
  tex->apply_region({8, 40, 24, 50});
  const engine::texture f = frame();
  EXPECT_EQ(window_->counters().texels, 16 * 10);
  // Texture pixel (16, 45) lands at the same fraction of the screen.
  const auto changed = f.get_pixel32(view_w * 16 / 64, view_h * 45 / 64);
  // Multiplying comes before dividing because 40 / 64 in whole numbers is 0. Texture pixel (40,
  // 20) maps to (168, 150), outside the changed block.
  const auto kept = f.get_pixel32(view_w * 40 / 64, view_h * 20 / 64);
  EXPECT_EQ(changed, (engine::color32{255, 0, 0, 255}));
  EXPECT_EQ(kept, (engine::color32{200, 200, 200, 255}));
  (void)frame();
  EXPECT_EQ(window_->counters().texels, 0) << "nothing changed since";
}

// A new window size reaches the input's screen size and the next frame.
TEST_F(RenderScreenshot, ResizedWindowDrawsAtTheNewSize) {
  camera_at({0, 0, -5}, {0, 0, 0});
  engine::input_state input;
  window_->resize(200, 300);
  // The new size reaches the input state through poll, so reading it straight after resize would
  // be too early.
  window_->poll(input);
  EXPECT_EQ(input.screen_size(), (engine::vec2{200, 300}));
  const engine::texture small = frame();
  EXPECT_EQ(small.width(), 200);
  EXPECT_EQ(small.height(), 300);
  // Puts the shared window back to the size the stored pictures need. The checks above use EXPECT,
  // so this is reached even when they fail.
  window_->resize(view_w, view_h);
  window_->poll(input);
  EXPECT_EQ(frame().width(), view_w);
}

TEST_F(RenderScreenshot, ScreenshotWritesThePngOrSaysWhyNot) {
  build_test_scene();
  camera_at({0, 1.6f, -6}, {8, 0, 0});
  (void)frame();
  const auto path = std::filesystem::temp_directory_path() / "trackshot-render-shot.png";
  std::string error;
  ASSERT_TRUE(window_->screenshot(path.string(), &error)) << error;
  // Loading the file again shows that it holds a readable picture, not merely that something was
  // written.
  const auto back = engine::texture::load(path.string(), &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->width(), view_w);
  std::filesystem::remove(path);
  // The folder does not exist, so the call has to return false and name the path in its message.
  EXPECT_FALSE(window_->screenshot("/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

// The same pictures come out of a real X window under Xvfb.
TEST(RenderXvfb, WindowDrawsUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // The path of the running test program, which is started again below. The filter there leaves
  // RenderXvfb out, so the child does not start a further copy of itself.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // A log of this run's own: other checkouts run the same test on the machine at the same time.
  const std::string log = "/tmp/trackshot-render-xvfb-" + std::to_string(::getpid()) + ".log";
  // The child must compare, so the update variable is removed. SetUpTestSuite does not overwrite a
  // driver that is already set, so x11 holds. The display number comes from the process id, 200 to
  // 799 (id 12345 gives 545), which keeps parallel runs apart, and -a lets xvfb-run move on if it
  // is taken.
  const std::string cmd = "env -u TRACKSHOT_UPDATE_GOLDEN SDL_VIDEODRIVER=x11 TRACKSHOT_REQUIRE_GL=1 xvfb-run -a -n " + std::to_string(200 + ::getpid() % 600) + " -s '-screen 0 1024x768x24 -noreset' '" +
                          self + "' --gtest_filter='RenderScreenshot.*:WorldLook.*' --gtest_brief=1 >" + log + " 2>&1";
  // Waits for the child. A test program exits with a non-zero status when a test fails, and its
  // output is in the log.
  const int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << "the screenshot tests failed under Xvfb; see " << log;
}

}  // namespace

TEST_F(RenderScreenshot, TheF3KeyTogglesTheFrameCounterAsAnyInputWould) {
  build_test_scene();
  camera_at({0, 1.5f, -6}, {10, 0, 0});
  auto& input = engine::input_state::of(s);
  // The window is shared, so the overlay is set to a known state before the toggling starts.
  window_->set_stats_overlay(false);
  for (bool expected : {true, false}) {
    input.set_key("f3", true);  // a scripted press reaches the window like a real one
    s.run_frame(1.0f / 60);
    window_->draw(s);
    EXPECT_EQ(window_->stats_overlay(), expected);
    // The key has to come up before the next round, or setting it again would not be a new press.
    // After both rounds the overlay is off, as it was at the start.
    input.set_key("f3", false);
    s.run_frame(1.0f / 60);
    window_->draw(s);
    EXPECT_EQ(window_->stats_overlay(), expected);  // held or released: no second toggle
  }
}

namespace {

// The pixels of the frame close to a colour.
int pixels_near(const engine::texture& t, engine::color c) {
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      // Scales the wanted colour from 0..1 to 0..255 and allows less than 24 levels of difference
      // per channel, ignoring alpha. For 0.55 the target is 140.25, so 117 to 164 match.
      const engine::color32 p = t.get_pixel32(x, y);
      if (std::abs(p.r - c.r * 255) < 24 && std::abs(p.g - c.g * 255) < 24 && std::abs(p.b - c.b * 255) < 24) ++n;
    }
  return n;
}

}  // namespace

TEST_F(RenderScreenshot, TheFrameTimeGraphSplitsEachFrameIntoItsPhases) {
  build_test_scene();
  camera_at({0, 1.5f, -6}, {10, 0, 0});
  window_->set_stats_overlay(true);
  // Two seconds of frames at 60 a second give the graph a history to show before the picture is
  // taken.
  for (int i = 0; i < 120; ++i) {
    s.run_frame(1.0f / 60);
    window_->draw(s);
  }
  const engine::texture shot = frame();
  // Turned off before the checks so that the next test gets the window without the overlay; the
  // picture has already been read.
  window_->set_stats_overlay(false);
  std::string error;
  EXPECT_TRUE(engine::write_png("/tmp/trackshot-frame-graph.png", shot, &error)) << error;
  // Bar heights follow the time each phase took on this machine, so the checks ask for a minimum
  // of matching pixels and not for a stored picture.
  EXPECT_GT(pixels_near(shot, {1, 0.55f, 0.2f, 1}), 100) << "3D draw bars (orange), see /tmp/trackshot-frame-graph.png";
  EXPECT_GT(pixels_near(shot, {0.6f, 0.95f, 1, 1}), 20) << "the UI draw swatch and bars (pale blue)";
  EXPECT_GT(pixels_near(shot, {0.3f, 1, 0.4f, 1}), 20) << "the game code swatch and bars (green)";
}
