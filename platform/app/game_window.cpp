// SDL2 window backend: window, OpenGL context, events into the input module.
#include "platform/app/game_window.hpp"

#include <SDL.h>

// GCC names the address sanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define TRACKSHOT_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRACKSHOT_LEAK_CHECK 1
#endif
#endif
#if defined(TRACKSHOT_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

#include <cctype>
#include <chrono>
#include <stdexcept>

#include "platform/app/sdl_mouse_button.hpp"
#include "platform/dev/window_tool.hpp"
#include "platform/diag/log.hpp"
#include "platform/input/input_state.hpp"
#include "platform/app/finger_numbers.hpp"
#include "platform/render/gl_api.hpp"
#include "platform/render/image_file.hpp"
#include "platform/render/window_coords.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_draw.hpp"

namespace engine {

namespace {
// The steady clock does not jump when the system time is set, but its start is arbitrary, so only
// differences between two readings mean anything.
double now_seconds() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// SDL's key names ("Left Shift", "F3", "Return") in the input module's lower case.
std::string key_name(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  // The cast to unsigned char matters because tolower is undefined for negative values, which the
  // bytes of a non-ASCII key name can be.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Copies a list's commands after those of `out`, moving their glyph ranges along.
void append(ui_draw_list& out, const ui_draw_list& more) {
  // Taken before the insert, since it is the index where the new glyphs will start: with 100
  // glyphs already in `out`, a command whose first_glyph is 5 becomes 105.
  const auto shift = static_cast<std::uint32_t>(out.glyphs.size());
  out.glyphs.insert(out.glyphs.end(), more.glyphs.begin(), more.glyphs.end());
  // Each command is copied before it is shifted, so `more` stays as it was; draw() appends the
  // same overlay list on every frame.
  for (ui_draw_cmd cmd : more.cmds) {
    cmd.first_glyph += shift;
    out.cmds.push_back(cmd);
  }
}

// Whatever is neither down nor up counts as moved, so the caller must pass finger events only, as
// poll() does.
touch_phase finger_phase(Uint32 type) {
  if (type == SDL_FINGERDOWN) return touch_phase::began;
  if (type == SDL_FINGERUP) return touch_phase::ended;
  return touch_phase::moved;
}
}  // namespace

// Owns the SDL handles and frees them in its destructor. Each handle is null or false until it
// exists, so open() can give up at any step and drop the struct.
struct game_window::sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool video_started = false;
  SDL_Cursor* cursor = nullptr;
  std::uint64_t cursor_revision = 0;
  finger_numbers fingers;

  // Frees in the reverse order of creation, as the context needs its window and both need the
  // video subsystem. The renderer's GL objects must be gone by now; ~game_window sees to that.
  ~sdl() {
    if (cursor) SDL_FreeCursor(cursor);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Shows the input's cursor picture once per new revision; an empty one brings the system's back.
  void apply_cursor(const cursor_image& c) {
    if (c.revision == cursor_revision) return;
    // Noted before the picture is built, so one that fails is not tried again on every poll.
    cursor_revision = c.revision;
    SDL_Cursor* next = nullptr;
    // The buffer must hold exactly four bytes a pixel, so a 32 x 32 picture needs 4096. A wrong
    // size falls through to the system's cursor instead of letting SDL read past the end.
    if (c.width > 0 && c.height > 0 && c.rgba.size() == std::size_t(c.width) * std::size_t(c.height) * 4) {
      // The surface borrows the pixels without copying them and is needed only until the cursor is
      // made, so freeing it leaves the input's buffer alone.
      SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(c.rgba.data()), c.width,
                                                               c.height, 32, c.width * 4, SDL_PIXELFORMAT_RGBA32);
      if (pixels) {
        next = SDL_CreateColorCursor(pixels, c.hot_x, c.hot_y);
        SDL_FreeSurface(pixels);
      }
    }
    // The new cursor goes on show before the old one is freed, so the one in use is not pulled
    // away.
    SDL_SetCursor(next ? next : SDL_GetDefaultCursor());
    if (cursor) SDL_FreeCursor(cursor);
    cursor = next;
  }
  // The size in the window's own units, which mouse events use; on a dense screen it is smaller
  // than the drawing size in width_ and height_.
  [[nodiscard]] vec2 window_size() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    return {static_cast<float>(ww), static_cast<float>(wh)};
  }
};

namespace {
#if defined(TRACKSHOT_LEAK_CHECK)
// Allocations made on this thread while the object lives are left out of the leak report.
struct driver_allocations_scope {
  driver_allocations_scope() { __lsan_disable(); }
  ~driver_allocations_scope() { __lsan_enable(); }
};
#else
struct driver_allocations_scope {
  ~driver_allocations_scope() {}
};
#endif
}  // namespace

// Builds the window in an order that SDL and OpenGL fix: hints, video, attributes, window,
// context, then the renderer, which needs a current context. Each failure returns null through
// fail(), and the destructors undo the steps already done.
std::unique_ptr<game_window> game_window::open(int width, int height, std::string* error,
                                               const std::string& title) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<game_window> {
    if (error) *error = why;
    return nullptr;
  };
  if (width <= 0 || height <= 0)
    return fail("window size " + std::to_string(width) + " x " + std::to_string(height) + " is not positive");
  // The GL driver keeps a few one-time allocations until the process ends and is unloaded
  // before a leak check could name it; they are not ours to free.
  [[maybe_unused]] driver_allocations_scope driver_scope;
  // Declared after driver_scope, so on a failure it is destroyed first, while the leak check is
  // still off.
  auto s = std::make_unique<sdl>();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  s->video_started = true;
#ifdef __EMSCRIPTEN__
  // WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  s->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s->window) return fail(std::string("cannot open a window: ") + SDL_GetError());
  s->context = SDL_GL_CreateContext(s->window);
  if (!s->context) return fail(std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(s->window, s->context);
#ifndef __EMSCRIPTEN__
  // The version comes as ten times the major number plus the minor one, so 3.1 gives 31 and is
  // refused. The query needs the context made current above.
  if (epoxy_gl_version() < 33)
    return fail("OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
                " is too old; 3.3 core is needed");
#endif
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && std::string_view(driver) == "offscreen";
  // An offscreen window has no display to keep pace with, so swaps do not wait; on a real one each
  // swap waits for the vertical refresh.
  SDL_GL_SetSwapInterval(offscreen ? 0 : 1);

  // The constructor is private, so make_unique cannot call it.
  std::unique_ptr<game_window> w(new game_window(std::move(s)));
  try {
    // The renderer reports failure by throwing; the catch turns that into the null and message
    // that callers of open() expect.
    w->renderer_ = std::make_unique<gl_renderer>();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  w->refresh_size();
  log::info("window " + std::to_string(w->width_) + " x " + std::to_string(w->height_) + " on " +
            (driver ? driver : "?") + ", " + w->renderer_->renderer_name());
  return w;
}

game_window::game_window(std::unique_ptr<sdl> s) : sdl_(std::move(s)) {}

game_window::~game_window() {
  // Deleting GL objects acts on the current context, so this window's own is made current first,
  // in case another was.
  if (sdl_ && sdl_->context) SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
  renderer_.reset();  // its GL objects go before the context
}

void game_window::refresh_size() {
  SDL_GL_GetDrawableSize(sdl_->window, &width_, &height_);
  // Falls back to the window's size when no usable drawing size is reported.
  if (width_ <= 0 || height_ <= 0) SDL_GetWindowSize(sdl_->window, &width_, &height_);
}

void game_window::resize(int width, int height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("window size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is not positive");
  // The size is read back at once, and poll() reads it again when the resize events arrive.
  SDL_SetWindowSize(sdl_->window, width, height);
  refresh_size();
}

bool game_window::poll(input_state& input) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // An event the tool takes goes no further, whatever its type, so the input and the window's
    // own handling do not see it.
    if (tool_ && tool_->take(e)) continue;
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) refresh_size();
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        break;
      case SDL_MOUSEMOTION: {
        // SDL can also make mouse events out of touches; those are dropped because the finger
        // events below already deliver the touch.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const vec2 win = sdl_->window_size();
        input.set_mouse_position(window_to_screen({float(e.motion.x), float(e.motion.y)}, win, drawable()));
        input.add_mouse_motion(window_motion_to_screen({float(e.motion.xrel), float(e.motion.yrel)}, win, drawable()));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int b = sdl_mouse_button_index(e.button.button);
        if (b < 0) break;
        // The position is set before the button, so a press lands where the click happened even if
        // no motion event came first.
        input.set_mouse_position(
            window_to_screen({float(e.button.x), float(e.button.y)}, sdl_->window_size(), drawable()));
        input.set_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Repeats from a held key are dropped, so holding it counts as one press.
        if (e.key.repeat) break;
        const std::string name = key_name(e.key.keysym.sym);
        if (name.empty()) break;
        const bool down = e.type == SDL_KEYDOWN;
        input.set_key(name, down);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions from 0 to 1 with y downwards, while the input wants pixels
        // with y upwards: on 720 x 1280, the finger (0.5, 0.25) becomes (360, 960).
        const vec2 p{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
        auto& fingers = sdl_->fingers;
        // A down event claims a number, a lift gives it back and a motion looks it up. With ten
        // fingers down, an eleventh gets no number and its events are dropped.
        const auto number = e.type == SDL_FINGERDOWN ? fingers.down(e.tfinger.fingerId)
                            : e.type == SDL_FINGERUP ? fingers.up(e.tfinger.fingerId)
                                                     : fingers.find(e.tfinger.fingerId);
        if (number) input.inject_touch(*number, finger_phase(e.type), p);
        break;
      }
      default: break;
    }
  }
  sdl_->apply_cursor(input.cursor());
  const bool want_locked = input.cursor_locked();
  // Compared with SDL's actual mode, so the mode is switched only when the wish and the state
  // differ.
  if (want_locked != (SDL_GetRelativeMouseMode() == SDL_TRUE)) SDL_SetRelativeMouseMode(want_locked ? SDL_TRUE : SDL_FALSE);
  input.set_screen_size(width_, height_);
  return open;
}

// Builds the 3D plan and the UI list, renders both, lets the tool draw on top and then swaps. In
// the UI list the overlay follows the scene's UI and the statistics come last, so they stay
// visible above both.
void game_window::draw(scene& s) {
  const double start = now_seconds();
  const vec2 size{static_cast<float>(width_), static_cast<float>(height_)};
  SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
  // Read from the input state, so a scripted "press f3" shows the counter as a real key does.
  if (input_state::of(s).key_down("f3")) stats_shown_ = !stats_shown_;
  // The scene's phases of this frame were timed if the graph showed when it ran; the drawing
  // laps on from here (the 3D plan and the renderer count as 3D draw, the UI list as UI draw).
  meter_.begin();
  build_frame_plan(s, size, plan_);
  meter_.lap(frame_phase::draw_3d);
  ui_.clear();
  if (draw_ui_) build_ui_draw_list(s, size, ui_);
  // Added whether or not the scene's UI is drawn, so set_draw_ui(false) does not hide the overlay.
  append(ui_, overlay_list_);
  meter_.lap(frame_phase::draw_ui);
  // Taken before the statistics overlay is added, so the cost of building that overlay is not
  // counted in a phase.
  const phase_seconds phases = meter_.take();
  if (stats_shown_) stats_.append_overlay(ui_, size);
  const double render_start = now_seconds();
  {
    [[maybe_unused]] driver_allocations_scope driver_scope;  // the driver compiles and caches on first use
    renderer_->draw(plan_, ui_, width_, height_);
    renderer_->present(width_, height_);
    if (tool_) tool_->draw(s, sdl_->window_size(), width_, height_);
    SDL_GL_SwapWindow(sdl_->window);
  }
  const double end = now_seconds();
  phase_seconds with_render = phases;
  // Rendering, the tool and the swap run after the meter was read, so their time is added to the
  // 3D phase by hand.
  with_render[static_cast<std::size_t>(frame_phase::draw_3d)] += end - render_start;
  // last_frame_ is negative until one frame is done, as there is no interval to measure before
  // that. With ends at 10.000 and 10.016 and a start at 10.010, the frame took 16 ms and the
  // drawing 6 ms. Hidden statistics get zero phases.
  if (last_frame_ >= 0) stats_.add_frame(end - last_frame_, end - start, stats_shown_ ? with_render : phase_seconds{});
  last_frame_ = end;
  // Set anew on each draw, so a toggle with F3 or a newly loaded scene takes effect from the next
  // frame.
  s.set_phase_meter(stats_shown_ ? &meter_ : nullptr);
}

bool game_window::read_frame(texture& out) { return renderer_->read_pixels(out); }

bool game_window::screenshot(const std::string& png_path, std::string* error) {
  texture frame;
  // False means there are no pixels to save yet; once there are, write_png reports its own
  // failures through the same error string.
  if (!read_frame(frame)) {
    if (error) *error = "no frame has been drawn yet, so '" + png_path + "' was not written";
    return false;
  }
  return write_png(png_path, frame, error);
}

}  // namespace engine
