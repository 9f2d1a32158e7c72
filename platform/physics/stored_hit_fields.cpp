/*
 * Presents a stored hit to a field visitor as one named record.
 */
#include "platform/physics/stored_hit_fields.hpp"

namespace engine {
namespace {

class stored_hit_record final : public record_access {
 public:
  explicit stored_hit_record(stored_hit& hit) : hit_(hit) {}
  [[nodiscard]] std::string_view record_name() const override { return "StoredHit"; }
  void visit_fields(field_visitor& v) override {
    field(v, "collider", hit_.collider);
    field(v, "transform", hit_.transform);
    field(v, "rigidbody", hit_.rigidbody);
    field(v, "point", hit_.point);
    field(v, "normal", hit_.normal);
    field(v, "distance", hit_.distance);
  }

 private:
  // Refers to the caller's hit without owning it, which holds because visit_stored_hit keeps the
  // record on the stack for a single visit_record call.
  stored_hit& hit_;
};

}  // namespace

void visit_stored_hit(field_visitor& v, std::string_view name, stored_hit& hit) {
  stored_hit_record record(hit);
  v.visit_record(name, record);
}

}  // namespace engine
