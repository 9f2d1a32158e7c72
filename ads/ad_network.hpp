#pragma once
// The scene's ad services, as the ad components reach them: a scene run without them (a test
// fixture without ads) has none, and reaching for them is a missing reference.

namespace engine {
class scene;
class ad_services;
}  // namespace engine

namespace trackshot {

[[nodiscard]] engine::ad_services& ad_services_of(engine::scene& s);

}  // namespace trackshot
