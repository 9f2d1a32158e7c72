/*
 * Runs routines for their owner components: start() takes over the coroutine handle and step()
 * resumes it, at once the first time and later from resume_due(), which reads the wake time and
 * frame left in the promise by the awaiters. A routine that ends is only marked finished;
 * compact() removes its entry at the end of resume_due(), so indexes stay valid while routines
 * start or stop others. The counts in owners_ have to change together with the unfinished entries.
 */
#include "platform/time/routine_scheduler.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/diag/log.hpp"
#include "platform/scene/handle.hpp"
#include "platform/time/game_clock.hpp"

namespace engine {

// Rethrows the current exception to sort it by type. Once a handler returns, the coroutine goes on
// to its final suspend, so step() finds it done and cleans up as after a normal end.
void routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const missing_reference& e) {
    missing_references::record(e.what());
  } catch (const std::exception& e) {
    log::error(std::string("a routine ended on an error: ") + e.what());
  }
}

void wait_seconds::await_suspend(routine::handle_type h) const noexcept {
  auto& p = h.promise();
  // A wait of 0.5 begun at time 2.0 in frame 10 is due at 2.5, and not before frame 11. The frame
  // bound is what makes a wait of 0 last until the next frame.
  p.wake_time = p.scheduler->clock().time() + double(seconds);
  p.wake_frame = p.scheduler->clock().frame() + 1;
}

void next_frame::await_suspend(routine::handle_type h) const noexcept {
  auto& p = h.promise();
  p.wake_time = 0;
  p.wake_frame = p.scheduler->clock().frame() + 1;
}

routine_scheduler::~routine_scheduler() {
  for (auto& e : entries_)
    if (!e.finished && e.handle) e.handle.destroy();
}

routine_id routine_scheduler::start(component& owner, routine r) {
  auto h = r.release();
  if (!h) return 0;
  // Must be set before the first step, since the awaiters reach the clock through this pointer.
  h.promise().scheduler = this;
  const routine_id id = next_id_++;
  entries_.push_back({id, &owner, h, false});
  count_started(owner);
  step(entries_.size() - 1);
  return is_running(id) ? id : 0;
}

void routine_scheduler::step(std::size_t index) {
  const routine_id id = entries_[index].id;
  auto h = entries_[index].handle;
  executing_.push_back(id);
  h.resume();
  executing_.pop_back();
  // The vector may have grown while the routine ran; find the entry again by index.
  entry& e = entries_[index];
  // finish() has already counted the end of a routine that was stopped while it ran, so only one
  // that ended by itself is counted here.
  if (e.finished || h.done()) {
    if (!e.finished) count_ended(*e.owner);
    h.destroy();
    e.finished = true;
    e.handle = {};
    needs_compact_ = true;
  }
}

void routine_scheduler::stop(routine_id id) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entry& e = entries_[i];
    if (e.id != id || e.finished) continue;
    finish(e);
    return;
  }
}

void routine_scheduler::finish(entry& e) {
  count_ended(*e.owner);
  e.finished = true;
  needs_compact_ = true;
  // A routine that stops itself is destroyed once it has suspended, by step().
  if (!is_executing(e.id)) {
    e.handle.destroy();
    e.handle = {};
  }
}

bool routine_scheduler::by_owner(const owner_count& c, const component* owner) {
  // std::less gives a total order over unrelated pointers, which the built-in < does not promise.
  return std::less<const component*>{}(c.owner, owner);
}

void routine_scheduler::count_started(const component& owner) {
  const auto at = std::lower_bound(owners_.begin(), owners_.end(), &owner, by_owner);
  if (at != owners_.end() && at->owner == &owner) {
    ++at->running;
  } else {
    owners_.insert(at, {&owner, 1});
  }
}

void routine_scheduler::count_ended(const component& owner) {
  const auto at = std::lower_bound(owners_.begin(), owners_.end(), &owner, by_owner);
  if (at == owners_.end() || at->owner != &owner) return;
  // Dropping the owner at zero lets has_running() answer by presence alone.
  if (--at->running == 0) owners_.erase(at);
}

bool routine_scheduler::has_running(const component& owner) const {
  const auto at = std::lower_bound(owners_.begin(), owners_.end(), &owner, by_owner);
  return at != owners_.end() && at->owner == &owner;
}

bool routine_scheduler::is_executing(routine_id id) const {
  return std::find(executing_.begin(), executing_.end(), id) != executing_.end();
}

void routine_scheduler::stop_all(const component& owner) {
  if (!has_running(owner)) return;
  for (auto& e : entries_)
    if (e.owner == &owner && !e.finished) finish(e);
}

void routine_scheduler::resume_due() {
  // Entries appended by a resumed routine lie past n, so this loop does not reach them.
  const std::size_t n = entries_.size();
  const double now = clock_.time();
  const std::uint64_t frame = clock_.frame();
  for (std::size_t i = 0; i < n; ++i) {
    entry& e = entries_[i];
    if (e.finished) continue;
    const auto& p = e.handle.promise();
    if (frame < p.wake_frame || now + game_clock::epsilon < p.wake_time) continue;
    step(i);
  }
  if (needs_compact_) compact();
}

void routine_scheduler::compact() {
  std::erase_if(entries_, [](const entry& e) { return e.finished && !e.handle; });
  needs_compact_ = false;
}

std::size_t routine_scheduler::running() const {
  return std::size_t(std::count_if(entries_.begin(), entries_.end(), [](const entry& e) { return !e.finished; }));
}

bool routine_scheduler::is_running(routine_id id) const {
  for (const auto& e : entries_)
    if (e.id == id) return !e.finished;
  return false;
}

}  // namespace engine
