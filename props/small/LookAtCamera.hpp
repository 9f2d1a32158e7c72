#pragma once
// A billboard: mirrored in X once (so its picture reads the right way round when it faces
// the camera from behind its forward), then turned every frame to look at the main camera.

#include <string_view>

#include "platform/scene/component.hpp"

namespace trackshot {

class LookAtCamera : public engine::behaviour<LookAtCamera> {
 public:
  static constexpr std::string_view component_name = "LookAtCamera";

  void on_first_frame() override;
  void on_frame() override;
};

}  // namespace trackshot
