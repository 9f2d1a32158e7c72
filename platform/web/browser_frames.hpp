#pragma once
// The web build's window loop: the browser calls for each frame (requestAnimationFrame) and
// each call steps the same scene runner the desktop loop steps, at real time. The browser
// stops calling while the tab is hidden, so a hidden game takes no steps.

namespace engine {

class app_window;
class automation;
class scene_runner;

// Hands the runner's frames to the browser and does not return: the page keeps the run alive.
// Leaving for the browser unwinds the whole stack up to the page, running the destructors of
// what is on it, so the runner, the driver and the window must not live on the stack (the app
// holds its run in static storage); the frame hooks are set here again over state of this
// file's own. Meanwhile the page (and its test) can run automation lines on the live game
// through the exported trackshot_automation(line), which answers the line's JSON as text.
[[noreturn]] void run_browser_frames(scene_runner& runner, automation& driver, app_window& window);

}  // namespace engine
