/*
 * Keeps the health value in range and passes the value and its maximum on to the bar when there is
 * one.
 */
#include "player/walking/Stat.hpp"

#include "platform/math/math.hpp"
#include "player/walking/HealthBarScript.hpp"

namespace trackshot {

void Stat::fields(engine::field_visitor& v) {
  engine::field(v, "PlayerHealthBarScript", PlayerHealthBarScript);
  engine::field(v, "MaxHealth", MaxHealth);
  engine::field(v, "CurrentHealth", CurrentHealth);
}

void Stat::Curvalue(float value) {
  CurrentHealth = engine::clamp(value, 0.0f, MaxHealth);
  if (PlayerHealthBarScript) PlayerHealthBarScript->Value(CurrentHealth);
}

void Stat::Maxvalue(float value) {
  // CurrentHealth is left alone here; in Initialize the Curvalue call that follows clamps it.
  MaxHealth = value;
  if (PlayerHealthBarScript) PlayerHealthBarScript->Maxvalue = MaxHealth;
}

void Stat::Initialize() {
  Maxvalue(MaxHealth);
  Curvalue(CurrentHealth);
}

}  // namespace trackshot
