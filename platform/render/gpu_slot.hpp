#pragma once
// Where the drawing backend keeps its copy of a mesh or texture. The owner bumps its revision
// whenever its data changes; the backend re-uploads when the revision it holds is older. A copy
// of the owner starts with an empty slot, so two objects never share one GPU resource.

#include <cstdint>
#include <memory>

namespace engine {

class gpu_resource {
 public:
  virtual ~gpu_resource() = default;
};

struct gpu_slot {
  std::unique_ptr<gpu_resource> resource;
  std::uint64_t uploaded_revision = 0;

  gpu_slot() = default;
  gpu_slot(const gpu_slot&) {}
  gpu_slot& operator=(const gpu_slot&) {
    resource.reset();
    uploaded_revision = 0;
    return *this;
  }
  gpu_slot(gpu_slot&&) noexcept = default;
  gpu_slot& operator=(gpu_slot&&) noexcept = default;
};

}  // namespace engine
