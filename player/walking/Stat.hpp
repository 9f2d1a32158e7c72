#pragma once
// The player's health statistic: a value kept within [0, MaxHealth] that forwards every change
// to its bar, if it has one.

#include <string_view>

#include "platform/scene/fields.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

class HealthBarScript;

struct Stat {
  static constexpr std::string_view record_name = "Stat";

  // The bar that shows the value; optional.
  engine::Ref<HealthBarScript> PlayerHealthBarScript;
  float MaxHealth = 100;
  float CurrentHealth = 100;

  void fields(engine::field_visitor& v);

  [[nodiscard]] float Curvalue() const { return CurrentHealth; }
  // Clamps to [0, MaxHealth], then shows the value on the bar.
  void Curvalue(float value);
  [[nodiscard]] float Maxvalue() const { return MaxHealth; }
  void Maxvalue(float value);
  // The maximum first: the bar divides by it when it is given the value.
  void Initialize();
};

}  // namespace trackshot
