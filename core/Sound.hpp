#pragma once
// A one-off sound object: plays its own audio source when it first runs.

#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"

namespace engine {
class audio_source;
}

namespace trackshot {

class Sound : public engine::behaviour<Sound> {
 public:
  static constexpr std::string_view component_name = "Sound";

  engine::Ref<engine::audio_source> shell;

  void fields(engine::field_visitor& v) override;
  void on_first_frame() override;
};

}  // namespace trackshot
