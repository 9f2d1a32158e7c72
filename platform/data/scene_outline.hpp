#pragma once
// The first stage of loading a scene: the file (and the template files it uses) read into a
// tree of object descriptions, with every template instance expanded and its overrides
// applied, and every id registered. Values stay as written until the objects are built, so
// that each problem can still name the file and line it came from.

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/data/json_field_reader.hpp"
#include "platform/data/source_json.hpp"

namespace engine {

class game_object;
struct object_outline;

// Where "#id" looks: a template copy has ids of its own, then its surroundings'.
struct id_scope {
  id_scope* parent = nullptr;
  std::map<std::string, object_outline*, std::less<>> ids;
  // Ids given inside the copies within it: null when several copies give the same one.
  std::map<std::string, object_outline*, std::less<>> inner{};
  bool stored = false;  // a stored template's own: its ids stay inside
};

struct component_outline {
  std::string type;
  field_value where;
  field_value enabled;  // empty node when not given
  field_map fields;
};

struct object_outline {
  object_outline* parent = nullptr;
  field_value where;
  std::string name = "GameObject";
  std::string id;  // the scene-wide id the object gets; empty inside template copies
  field_map props;  // tag, layer, active, survives_reload, position, rotation, scale
  std::vector<component_outline> components;
  std::vector<std::unique_ptr<object_outline>> children;
  bool stored = false;        // a template root kept out of the scene
  game_object* built = nullptr;
};

struct outline_error {
  const std::string* file = nullptr;
  int line = 0;
  const object_outline* object = nullptr;
  std::string field;
  std::string message;
};

class scene_outline {
 public:
  // `display_folder` prefixes template file names in messages; `folder` is where they are. The
  // document's "layers" entry names layers in `layers` (the scene's).
  scene_outline(std::filesystem::path folder, std::string display_folder, std::size_t max_objects,
                std::size_t max_bytes, layer_names& layers);

  // Reads the scene document; problems go to errors().
  void read_scene(std::unique_ptr<source_json> doc, std::string file);
  // Puts an object carried over a reload in place of the file's object at `path` when that
  // one survives reloads too, else adds it as a root.
  void carry(const std::string& path, std::unique_ptr<source_json> object);
  // The stored template read from templates/NAME.json, read on first use; null if none.
  object_outline* file_template(std::string_view name);

  // Null when no object has the id, or (with *ambiguous set) when several template copies do.
  [[nodiscard]] object_outline* find_id(const id_scope* scope, std::string_view id, bool* ambiguous = nullptr) const;
  // Gives scene ids to objects inside template copies whose ids no other object shares.
  void settle_ids();
  [[nodiscard]] std::string path_of(const object_outline* s) const;

  [[nodiscard]] std::vector<std::unique_ptr<object_outline>>& roots() { return roots_; }
  [[nodiscard]] std::vector<std::unique_ptr<object_outline>>& stored() { return stored_; }
  [[nodiscard]] std::vector<outline_error>& errors() { return errors_; }
  [[nodiscard]] bool too_many_objects() const { return objects_ > max_objects_; }

  void error(const field_value& at, const object_outline* object, std::string field, std::string message);
  void error(const std::string* file, int line, const object_outline* object, std::string field,
             std::string message);

 private:
  struct template_source {
    source_node root;
    const std::string* file = nullptr;
    std::string key;  // names it in an include chain
    std::string id;   // its id within its copies
  };
  using chain = std::vector<std::string>;

  const std::string* keep_document(std::unique_ptr<source_json> doc, std::string file);
  std::unique_ptr<object_outline> expand(const field_value& node, object_outline* parent, id_scope* scope,
                                      chain& includes);
  std::unique_ptr<object_outline> expand_instance(const field_value& node, object_outline* parent,
                                               id_scope* scope, chain& includes);
  void read_own_keys(object_outline& outline, const field_value& node, id_scope* scope, bool instance);
  void read_components(object_outline& outline, const field_value& list);
  void read_children(object_outline& outline, const field_value& list, id_scope* scope, chain& includes);
  void apply_overrides(object_outline& root, const field_value& overrides);
  void apply_override(object_outline& target, const field_value& changes, const std::string& where);
  void register_id(id_scope* scope, const std::string& id, object_outline* outline, const field_value& at);
  // Null with *why saying what is missing; *why stays empty when the template file's own
  // problem (its JSON) was reported at its own line.
  const template_source* find_template(const std::string& name, std::string& why);
  const template_source* load_template_file(const std::string& rel, std::string* why);
  void read_layers(const field_value& layers);
  void read_templates(const field_value& list);
  object_outline* store_template(const template_source& t);
  id_scope* new_scope(id_scope* parent);
  [[nodiscard]] std::string display_name(const std::string& rel) const;

  std::filesystem::path folder_;
  std::string display_folder_;
  std::size_t max_objects_;
  std::size_t max_bytes_;
  layer_names& layers_;
  std::size_t objects_ = 0;
  struct document {
    std::string file;
    std::unique_ptr<source_json> json;
  };
  std::deque<document> docs_;
  std::deque<id_scope> scopes_;
  id_scope global_;
  std::map<std::string, template_source, std::less<>> inline_templates_;
  std::map<std::string, template_source, std::less<>> template_files_;  // by relative path
  std::set<std::string, std::less<>> unreadable_files_;
  std::map<std::string, object_outline*, std::less<>> stored_files_;
  std::vector<std::unique_ptr<object_outline>> replaced_;
  std::vector<std::unique_ptr<object_outline>> roots_;
  std::vector<std::unique_ptr<object_outline>> stored_;
  std::vector<outline_error> errors_;
};

}  // namespace engine
