// Feeds arbitrary bytes to the model reader as a .gltf text or a .glb binary file. Whatever they
// hold, reading either gives a model or refuses the file with a message, and never crashes, hangs
// or leaks; a model it gives can be drawn: every triangle names a vertex, every skinned vertex a
// bone, and every clip lasts some time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/anim/gltf_model.hpp"

namespace {

// External buffers are looked for here: a folder that does not exist, so only what the bytes
// hold is read.
constexpr const char* no_folder = "/nonexistent-gltf-fuzz-folder";

void check(const engine::gltf_model& m) {
  for (const auto& part : m.meshes) {
    const std::size_t vertices = part->vertex_count();
    for (std::uint32_t i : part->triangles())
      if (i >= vertices) __builtin_trap();
    if (!part->skinned()) continue;
    const std::size_t bones = part->skin().bones.size();
    if (part->skin().inverse_bind.size() != bones) __builtin_trap();
    for (const auto& j : part->joints())
      for (std::uint8_t b : j.bone)
        if (b >= bones) __builtin_trap();
  }
  // Every node's chain of parents ends at a root.
  for (const auto& node : m.nodes) {
    std::size_t steps = 0;
    for (int at = node.parent; at >= 0; at = m.nodes[std::size_t(at)].parent)
      if (at >= int(m.nodes.size()) || ++steps > m.nodes.size()) __builtin_trap();
  }
  for (const auto& clip : m.clips.clips())
    if (!(clip.length > 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    check(engine::gltf_model::parse(std::span<const unsigned char>(data, size), "fuzz.gltf", no_folder));
  } catch (const engine::model_format_error& e) {
    if (std::strlen(e.what()) <= std::strlen("fuzz.gltf: ")) __builtin_trap();  // a refusal must say why
  }
  return 0;
}
