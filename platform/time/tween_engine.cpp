/*
 * Animates transforms and plain values over game time. The factory calls queue a tween through
 * add() and return a tween_ref, whose setters find the tween again by id. update() counts down the
 * delay, has capture_start() read the starting value, eases the elapsed share and lets apply()
 * write the result. kill(), kill_all() and completion only set a flag; update() erases flagged
 * entries after its loop, so its indexes hold when a callback kills tweens.
 */
#include "platform/time/tween_engine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.hpp"
#include "platform/time/game_clock.hpp"

namespace engine {

// Maps progress, clamped to 0..1, to an eased share. The back eases leave that range on the way:
// at 0.5, out_back gives about 1.09 and in_back about -0.09, so apply() has to blend positions,
// angles and scales unclamped.
float apply_ease(ease e, float t) {
  t = clamp01(t);
  switch (e) {
    case ease::linear: return t;
    case ease::in_quad: return t * t;
    case ease::out_quad: return t * (2 - t);
    case ease::in_out_quad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case ease::in_cubic: return t * t * t;
    case ease::out_cubic: { float u = t - 1; return u * u * u + 1; }
    case ease::in_out_cubic:
      return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case ease::in_sine: return 1 - std::cos(t * pi / 2);
    case ease::out_sine: return std::sin(t * pi / 2);
    case ease::in_out_sine: return -(std::cos(pi * t) - 1) / 2;
    case ease::out_back: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    case ease::in_back: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
    case ease::out_bounce: {
      // Four parabolas of equal steepness, each reaching 1 where it meets the next. The first gets
      // there at t = 1 / 2.75, about 0.36; the second dips to 0.75, the third to 0.9375 and the
      // last to 0.984375.
      const float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
      if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

// A tween that has ended is not found, so this and the other setters then do nothing and still
// return the ref for chaining.
tween_ref& tween_ref::set_ease(ease e) {
  if (auto* t = engine_->find(id_)) t->e = e;
  return *this;
}
// Read once, in capture_start(), so it has to be set before the tween begins to move.
tween_ref& tween_ref::speed_based() {
  if (auto* t = engine_->find(id_)) t->speed = true;
  return *this;
}
tween_ref& tween_ref::delay(float seconds) {
  if (auto* t = engine_->find(id_)) t->delay = std::max(0.0f, seconds);
  return *this;
}
tween_ref& tween_ref::on_complete(std::function<void()> f) {
  if (auto* t = engine_->find(id_)) t->done = std::move(f);
  return *this;
}
void tween_ref::kill() { engine_->kill(id_); }
bool tween_ref::active() const { return engine_->is_active(id_); }

tween_ref tween_engine::add(tween t) {
  t.id = next_id_++;
  // A transform tween takes its owner from its target; a value tween brings its own and has no
  // target.
  if (!t.owner && t.target) t.owner = Ref<game_object>(t.target->object());
  tweens_.push_back(std::move(t));
  return {this, tweens_.back().id};
}

tween_engine::tween* tween_engine::find(tween_id id) {
  for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it)
    if (it->id == id && !it->killed) return &*it;
  return nullptr;
}

bool tween_engine::is_active(tween_id id) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [id](const tween& t) { return t.id == id && !t.killed; });
}


tween_ref tween_engine::move(transform& t, vec3 to, float d) {
  return add({.k = kind::position, .target = Ref<transform>(t), .to = to, .duration = d});
}
tween_ref tween_engine::move_local(transform& t, vec3 to, float d) {
  return add({.k = kind::local_position, .target = Ref<transform>(t), .to = to, .duration = d});
}
tween_ref tween_engine::move_local_axis(transform& t, int axis, float to, float d) {
  // The goal is copied into all three components, so later steps can read to.x whichever axis was
  // chosen.
  return add({.k = kind::local_axis, .target = Ref<transform>(t), .axis = std::clamp(axis, 0, 2),
              .to = vec3(to), .duration = d});
}
tween_ref tween_engine::rotate(transform& t, vec3 e, float d) { return rotate(t, euler(e), d); }
tween_ref tween_engine::rotate_local(transform& t, vec3 e, float d) {
  return rotate_local(t, euler(e), d);
}
tween_ref tween_engine::rotate(transform& t, quat to, float d) {
  return add({.k = kind::rotation, .target = Ref<transform>(t), .qto = to, .duration = d});
}
tween_ref tween_engine::rotate_local(transform& t, quat to, float d) {
  return add({.k = kind::local_rotation, .target = Ref<transform>(t), .qto = to, .duration = d});
}
tween_ref tween_engine::rotate_local_euler(transform& t, vec3 e, float d) {
  return add({.k = kind::local_euler, .target = Ref<transform>(t), .axis = -1, .to = e,
              .duration = d});
}
tween_ref tween_engine::rotate_local_axis(transform& t, int axis, float to, float d) {
  return add({.k = kind::local_euler, .target = Ref<transform>(t), .axis = std::clamp(axis, 0, 2),
              .to = vec3(to), .duration = d});
}
tween_ref tween_engine::scale(transform& t, vec3 to, float d) {
  return add({.k = kind::scale, .target = Ref<transform>(t), .to = to, .duration = d});
}
tween_ref tween_engine::value(game_object& owner, float from, float to, float d,
                              std::function<void(float)> setter) {
  return add({.k = kind::value, .owner = Ref<game_object>(owner), .from = vec3(from),
              .to = vec3(to), .duration = d, .setter = std::move(setter)});
}

void tween_engine::kill_all(const game_object& obj) {
  for (auto& t : tweens_)
    if (t.owner.get() == &obj || (t.target && &t.target->object() == &obj)) t.killed = true;
}

void tween_engine::kill(tween_id id) {
  for (auto& t : tweens_)
    if (t.id == id) t.killed = true;
}

bool tween_engine::target_alive(const tween& t) const {
  if (t.k == kind::value) return bool(t.owner);
  return bool(t.target);
}

// Runs once, after any delay, so a transform tween starts from where the transform is at that
// moment, not where it was when queued. It also measures the span to cover, which speed-based
// tweens need.
void tween_engine::capture_start(tween& t) {
  transform* tr = t.target.get();
  float span = 0;
  switch (t.k) {
    case kind::position: t.from = tr->position(); span = distance(t.from, t.to); break;
    case kind::local_position: t.from = tr->local_position(); span = distance(t.from, t.to); break;
    case kind::local_axis:
      t.from = vec3(tr->local_position()[t.axis]);
      span = std::abs(t.to.x - t.from.x);
      break;
    case kind::rotation: t.qfrom = tr->rotation(); span = angle(t.qfrom, t.qto); break;
    case kind::local_rotation: t.qfrom = tr->local_rotation(); span = angle(t.qfrom, t.qto); break;
    case kind::local_euler: {
      t.from = tr->local_euler_angles();
      // Fills the other two angles with their current values, so blending all three changes only
      // the chosen one.
      if (t.axis >= 0) {
        vec3 target = t.from;
        target[t.axis] = t.to.x;
        t.to = target;
      }
      span = glm::length(t.to - t.from);
      break;
    }
    case kind::scale: t.from = tr->local_scale(); span = distance(t.from, t.to); break;
    case kind::value: span = std::abs(t.to.x - t.from.x); break;
  }
  // Until here a speed-based tween holds its speed in duration: 10 units at 5 per second become 2
  // seconds. A speed of 0 gives duration 0, which finishes in the same update.
  if (t.speed) t.duration = t.duration > 0 ? span / t.duration : 0;
  t.started = true;
}

void tween_engine::apply(tween& t, float k) {
  transform* tr = t.target.get();
  switch (t.k) {
    case kind::position: tr->set_position(lerp_unclamped(t.from, t.to, k)); break;
    case kind::local_position: tr->set_local_position(lerp_unclamped(t.from, t.to, k)); break;
    case kind::local_axis: {
      // Reads the position afresh, so movement on the other two axes, by another tween for
      // example, is kept.
      vec3 p = tr->local_position();
      p[t.axis] = t.from.x + (t.to.x - t.from.x) * k;
      tr->set_local_position(p);
      break;
    }
    case kind::rotation: tr->set_rotation(slerp(t.qfrom, t.qto, k)); break;
    case kind::local_rotation: tr->set_local_rotation(slerp(t.qfrom, t.qto, k)); break;
    case kind::local_euler: tr->set_local_euler_angles(lerp_unclamped(t.from, t.to, k)); break;
    case kind::scale: tr->set_local_scale(lerp_unclamped(t.from, t.to, k)); break;
    case kind::value:
      if (t.setter) t.setter(t.from.x + (t.to.x - t.from.x) * k);
      break;
  }
}

void tween_engine::update() {
  // This is scaled game time, so a time scale of 0 holds tweens still. delta() would return the
  // fixed step during physics.
  const float dt = clock_.frame_delta();
  // Index loop: completion callbacks may start new tweens, which wait for the next update.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (tweens_[i].killed) continue;
    if (!target_alive(tweens_[i])) {
      tweens_[i].killed = true;
      continue;
    }
    tween& t = tweens_[i];
    // With a delay of 0.05 and frames of 0.02, two updates only wait; the third uses up the delay,
    // starts the tween and counts its full 0.02 as elapsed.
    if (t.delay > 0) {
      t.delay -= dt;
      if (t.delay > 0) continue;
    }
    if (!t.started) capture_start(t);
    t.elapsed += dt;
    // Float frame deltas add up short of round sums: within the clock epsilon counts as done.
    const bool finished = t.elapsed + float(game_clock::epsilon) >= t.duration;
    // A duration of 0 counts as finished, so it never reaches the division. The last write then
    // skips the ease and uses exactly 1.
    const float u = finished ? 1.0f : t.elapsed / t.duration;
    apply(t, u >= 1.0f ? 1.0f : apply_ease(t.e, u));
    if (u >= 1.0f) {
      // Flagged first, so the callback already sees the tween as inactive. The callback is moved
      // to a local because it may add tweens, which can reallocate tweens_.
      tweens_[i].killed = true;
      if (auto done = std::move(tweens_[i].done)) done();
    }
  }
  std::erase_if(tweens_, [](const tween& t) { return t.killed; });
}

}  // namespace engine
