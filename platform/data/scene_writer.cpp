#include "platform/data/scene_writer.hpp"

#include "platform/data/field_values.hpp"
#include "platform/data/json_field_writer.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace engine {

nlohmann::json write_object(const game_object& o) {
  const transform& t = o.get_transform();
  const layer_names& layers = o.scene_ref().layers();
  nlohmann::json j = {{"name", o.name()},
                      {"tag", o.tag()},
                      {"layer", field_values::write_layer(o.layer(), layers)},
                      {"active", o.active_self()},
                      {"position", field_values::write(t.local_position())},
                      {"rotation", field_values::write(t.local_rotation())},
                      {"scale", field_values::write(t.local_scale())}};
  if (!o.id().empty()) j["id"] = o.id();
  if (o.survives_reload()) j["survives_reload"] = true;
  nlohmann::json components = nlohmann::json::array();
  for (const auto& c : o.components()) {
    if (c->destroy_pending()) continue;
    nlohmann::json entry = write_fields(*c, layers);
    entry["type"] = std::string(c->type_name());
    if (!c->enabled()) entry["enabled"] = false;
    components.push_back(std::move(entry));
  }
  if (!components.empty()) j["components"] = std::move(components);
  nlohmann::json children = nlohmann::json::array();
  for (const transform* c : t.children()) children.push_back(write_object(c->object()));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

}  // namespace engine
