/*
 * Runs the whole show as one coroutine started on the first frame.
 */
#include "props/doors/TimerBasedActivation.hpp"

namespace trackshot {

void TimerBasedActivation::fields(engine::field_visitor& v) {
  engine::field(v, "AllHands", AllHands);
  engine::field(v, "AllValues", AllValues);
}

void TimerBasedActivation::on_first_frame() { start_routine(Timer()); }

engine::routine TimerBasedActivation::Timer() {
  if (AllValues.empty()) co_return;
  co_await engine::wait_seconds(AllValues[0]);
  for (std::size_t i = 0; i < shown; ++i) {
    // Hiding everything first leaves one object visible at a time. With four objects and AllValues
    // of 1, 2, 2, 2, 2 they appear at 1, 3, 5 and 7 s, and all are hidden at 9.
    StartDeactivationLoop();
    if (i >= AllHands.size()) co_return;
    AllHands[i]->set_active(true);
    if (i + 1 >= AllValues.size()) co_return;
    co_await engine::wait_seconds(AllValues[i + 1]);
  }
  StartDeactivationLoop();
}

void TimerBasedActivation::StartDeactivationLoop() {
  for (const auto& o : AllHands) o->set_active(false);
}

}  // namespace trackshot
