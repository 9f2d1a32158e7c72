#pragma once
// The burst of an element's impact: on showing it swells from a small to a large size and its
// colour fades out, then the object is gone.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace trackshot {

class ElementBurst : public engine::behaviour<ElementBurst> {
 public:
  static constexpr std::string_view component_name = "ElementBurst";

  float StartSize = 0.2f;
  float EndSize = 2;
  float Duration = 0.35f;

  void fields(engine::field_visitor& v) override;
  void on_enabled() override;
  void on_frame() override;

 private:
  double started_ = 0;
  float start_alpha_ = 1;
  bool begun_ = false;
};

}  // namespace trackshot
