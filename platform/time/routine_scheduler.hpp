#pragma once
// Runs the routines of one scene: resumes those that are due, once per frame, in start order.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/time/routine.hpp"

namespace engine {

class component;
class game_clock;

class routine_scheduler {
 public:
  explicit routine_scheduler(const game_clock& clock) : clock_(clock) {
    entries_.reserve(256);
    owners_.reserve(256);
    executing_.reserve(16);
  }
  ~routine_scheduler();
  routine_scheduler(const routine_scheduler&) = delete;
  routine_scheduler& operator=(const routine_scheduler&) = delete;

  // Runs the routine up to its first wait; returns 0 if it ended there.
  routine_id start(component& owner, routine r);
  void stop(routine_id id);
  void stop_all(const component& owner);
  // Resumes every routine whose wait is over; routines started meanwhile wait for the next frame.
  void resume_due();
  [[nodiscard]] std::size_t running() const;
  [[nodiscard]] bool is_running(routine_id id) const;
  [[nodiscard]] const game_clock& clock() const { return clock_; }
  // A routine that could not start (its component was not running): counted with the reason,
  // so that a caller (the automation script's `call`) can say so.
  void note_refused(std::string why) {
    ++refused_;
    last_refusal_ = std::move(why);
  }
  [[nodiscard]] std::uint64_t refused() const { return refused_; }
  [[nodiscard]] const std::string& last_refusal() const { return last_refusal_; }

 private:
  struct entry {
    routine_id id;
    component* owner;
    routine::handle_type handle;
    bool finished;
  };
  struct owner_count {
    const component* owner;
    std::size_t running;
  };
  void step(std::size_t index);
  void finish(entry& e);
  // Kept with each routine that starts or ends, so that stopping the routines of a component
  // that has none (most components going inactive) does not look through every routine.
  void count_started(const component& owner);
  void count_ended(const component& owner);
  [[nodiscard]] bool has_running(const component& owner) const;
  [[nodiscard]] static bool by_owner(const owner_count& c, const component* owner);
  [[nodiscard]] bool is_executing(routine_id id) const;
  void compact();

  const game_clock& clock_;
  std::vector<entry> entries_;
  std::vector<owner_count> owners_;  // sorted by owner; only owners with running routines
  routine_id next_id_ = 1;
  // Routines being resumed right now (one may start another); they must not be destroyed
  // under themselves.
  std::vector<routine_id> executing_;
  bool needs_compact_ = false;
  std::uint64_t refused_ = 0;
  std::string last_refusal_;
};

}  // namespace engine
