#include "platform/scene/layers.hpp"

namespace engine::layers {
namespace {
std::array<std::string, count>& names() {
  static std::array<std::string, count> n = [] {
    std::array<std::string, count> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

int from_name(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < count; ++i)
    if (names()[i] == name) return i;
  return -1;
}

std::string_view name_of(int layer) {
  return layer >= 0 && layer < count ? std::string_view(names()[layer]) : std::string_view();
}

bool set_name(int layer, std::string_view name) {
  if (layer < 0 || layer >= count) return false;
  names()[layer] = std::string(name);
  return true;
}

layer_mask default_raycast_mask() { return {~(1u << ignore_raycast)}; }

layer_mask mask_of(std::initializer_list<std::string_view> list) {
  layer_mask m{0};
  for (auto n : list)
    if (int l = from_name(n); l >= 0) m.bits |= 1u << l;
  return m;
}

}  // namespace engine::layers
