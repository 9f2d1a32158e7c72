#pragma once
// Component "BoneAttachment": carries its object on a bone of the character it belongs to, so a
// rifle swings with the hand that holds it and falls with the body. From its first frame the
// object is a child of the bone named `bone` (see find_bone), placed at
// `position` and `rotation` in the bone's own space. Nothing the game decides reads where an
// attached object is: it is shown, not played with.

#include <string>
#include <string_view>

#include "platform/math/math.hpp"
#include "platform/scene/component.hpp"

namespace engine {

class transform;

// The bone of that name in the character `self` belongs to: the first found below self's
// parent, else below the grandparent, and so on up; null if there is none.
[[nodiscard]] transform* find_bone(const transform& self, std::string_view name);

class bone_attachment : public behaviour<bone_attachment> {
 public:
  static constexpr std::string_view component_name = "BoneAttachment";

  std::string bone;
  vec3 position{0};
  quat rotation{1, 0, 0, 0};

  void fields(field_visitor& v) override;
  void on_first_frame() override;
  [[nodiscard]] bool attached() const { return attached_; }

 private:
  bool attached_ = false;
};

}  // namespace engine
