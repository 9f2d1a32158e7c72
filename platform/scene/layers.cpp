/*
 * Translates between layer names and indices, and builds bit masks from names. Each table starts
 * with the engine's names; other entries stay empty until named.
 */
#include "platform/scene/layers.hpp"

namespace engine {

layer_names::layer_names() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

const layer_names& layer_names::engine() {
  static const layer_names names;
  return names;
}

int layer_names::from_name(std::string_view name) const {
  // Unnamed layers hold empty strings, so an empty name would otherwise match one, such as layer 3
  // in a new table.
  if (name.empty()) return -1;
  for (int i = 0; i < layers::count; ++i)
    if (names_[i] == name) return i;
  return -1;
}

std::string_view layer_names::name_of(int layer) const {
  return layer >= 0 && layer < layers::count ? std::string_view(names_[layer]) : std::string_view();
}

bool layer_names::set_name(int layer, std::string_view name) {
  if (layer < 0 || layer >= layers::count) return false;
  names_[layer] = std::string(name);
  return true;
}

// Unknown names add no bits; "Water" and "UI" give bits 4 and 5, or 0x30.
layer_mask layer_names::mask_of(std::initializer_list<std::string_view> list) const {
  layer_mask m{0};
  for (auto n : list)
    if (int l = from_name(n); l >= 0) m.bits |= 1u << l;
  return m;
}

namespace layers {

layer_mask default_raycast_mask() { return {~(1u << ignore_raycast)}; }

}  // namespace layers

}  // namespace engine
