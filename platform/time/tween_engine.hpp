#pragma once
// Tweens: move, rotate and scale transforms, or drive plain values, by duration or by speed.
// Default easing: out_quad (fast start, gentle arrival). Tweens run on game time and end
// quietly when their object is destroyed.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/scene/handle.hpp"

namespace engine {

class game_clock;
class game_object;
class transform;

enum class ease : std::uint8_t {
  linear, in_quad, out_quad, in_out_quad, in_cubic, out_cubic, in_out_cubic,
  in_sine, out_sine, in_out_sine, out_back, in_back, out_bounce
};
inline constexpr ease default_ease = ease::out_quad;
[[nodiscard]] float apply_ease(ease e, float t);

using tween_id = std::uint64_t;

class tween_engine;

// Returned by every tween call, to set options right after creation.
class tween_ref {
 public:
  tween_ref(tween_engine* e, tween_id id) : engine_(e), id_(id) {}
  tween_ref& set_ease(ease e);
  // Reads the duration argument as units (or degrees) per second.
  tween_ref& speed_based();
  tween_ref& delay(float seconds);
  tween_ref& on_complete(std::function<void()> f);
  void kill();
  [[nodiscard]] bool active() const;
  [[nodiscard]] tween_id id() const { return id_; }

 private:
  tween_engine* engine_;
  tween_id id_;
};

class tween_engine {
 public:
  explicit tween_engine(const game_clock& clock) : clock_(clock) { tweens_.reserve(64); }

  tween_ref move(transform& t, vec3 to, float duration);
  tween_ref move_local(transform& t, vec3 to, float duration);
  // One axis (0 = x, 1 = y, 2 = z) of the local position.
  tween_ref move_local_axis(transform& t, int axis, float to, float duration);
  // Shortest turn to the world rotation given as Euler angles.
  tween_ref rotate(transform& t, vec3 euler_to, float duration);
  tween_ref rotate_local(transform& t, vec3 euler_to, float duration);
  tween_ref rotate(transform& t, quat to, float duration);
  tween_ref rotate_local(transform& t, quat to, float duration);
  // Angles blend one by one, so a turn of more than 360 degrees spins.
  tween_ref rotate_local_euler(transform& t, vec3 euler_to, float duration);
  // One local Euler angle (0 = x, 1 = y, 2 = z), the others kept.
  tween_ref rotate_local_axis(transform& t, int axis, float to, float duration);
  tween_ref scale(transform& t, vec3 to, float duration);
  // A plain value on behalf of an owner object (the tween dies with it).
  tween_ref value(game_object& owner, float from, float to, float duration,
                  std::function<void(float)> setter);

  void kill_all(const game_object& obj);
  void kill(tween_id id);
  void update();
  void clear() { tweens_.clear(); }
  [[nodiscard]] std::size_t active_count() const { return tweens_.size(); }
  [[nodiscard]] bool is_active(tween_id id) const;

 private:
  friend class tween_ref;
  enum class kind : std::uint8_t {
    position, local_position, local_axis, rotation, local_rotation, local_euler, scale, value
  };
  struct tween {
    tween_id id{};
    kind k{};
    Ref<transform> target{};
    Ref<game_object> owner{};
    int axis = 0;
    vec3 from{0}, to{0};
    quat qfrom{1, 0, 0, 0}, qto{1, 0, 0, 0};
    float duration = 0, elapsed = 0, delay = 0;
    ease e = default_ease;
    bool speed = false, started = false, killed = false;
    std::function<void(float)> setter{};
    std::function<void()> done{};
  };
  tween_ref add(tween t);
  tween* find(tween_id id);
  void capture_start(tween& t);
  void apply(tween& t, float eased);
  [[nodiscard]] bool target_alive(const tween& t) const;

  const game_clock& clock_;
  std::vector<tween> tweens_;
  tween_id next_id_ = 1;
};

}  // namespace engine
