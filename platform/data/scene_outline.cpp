/*
 * Expands scene JSON into a tree of object descriptions that a later pass can build without
 * knowing about templates. Layers are read first, then all the templates, then the objects; each
 * use of a template expands its source again into a separate copy, on which the instance's own
 * keys and overrides are laid. Ids live in nested scopes, one for each copy, so copies of one
 * template do not clash, and a lookup goes from the inner scope outwards. Values stay as JSON
 * nodes with their file and scope, to be decoded and reported later. Nodes, scopes, template
 * sources and errors refer to each other by pointer, so their containers must keep entries in
 * place as they grow.
 */
#include "platform/data/scene_outline.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/data/field_values.hpp"
#include "platform/scene/layers.hpp"

namespace engine {
namespace {

// The keys an object may have; one outside this list is reported, and the error text prints the
// list in this order.
constexpr std::array<std::string_view, 13> object_keys = {
    "name",  "id",         "tag",      "layer",    "active",   "survives_reload", "position",
    "rotation", "scale", "components", "children", "template", "overrides"};
// These keys are copied undecoded into an outline's props, where an instance or an override
// replaces the template's value by key. The build pass decodes what is left, so a replaced value
// is not checked.
constexpr std::array<std::string_view, 7> prop_keys = {
    "tag", "layer", "active", "survives_reload", "position", "rotation", "scale"};
// Loops are caught by key before this; the depth limit bounds a long chain of different templates.
constexpr std::size_t max_template_depth = 32;

template <std::size_t N>
bool one_of(std::string_view key, const std::array<std::string_view, N>& keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

template <std::size_t N>
std::string listed(const std::array<std::string_view, N>& keys) {
  std::string s;
  for (auto k : keys) s += (s.empty() ? "" : ", ") + std::string(k);
  return s;
}

// "Enemy[2]" -> ("Enemy", 2); no index means the first.
std::pair<std::string_view, int> split_index(std::string_view part) {
  // For "Enemy[2]" the bracket is at 5 and the digits must end exactly at 7, just before the "]".
  // When the brackets hold no plain number, as in "Enemy[x]" or "Enemy[-1]", or nothing stands
  // before them, the whole text is taken as a name with index 0.
  if (part.size() > 2 && part.back() == ']') {
    const auto open = part.rfind('[');
    int n = 0;
    if (open != std::string_view::npos && open > 0) {
      auto r = std::from_chars(part.data() + open + 1, part.data() + part.size() - 1, n);
      if (r.ec == std::errc() && r.ptr == part.data() + part.size() - 1 && n >= 0)
        return {part.substr(0, open), n};
    }
  }
  return {part, 0};
}

object_outline* find_among(const std::vector<std::unique_ptr<object_outline>>& list, std::string_view part) {
  auto [name, index] = split_index(part);
  // `seen` goes up only on a name match, since && skips the right side otherwise. "Enemy[1]" is
  // therefore the second child called Enemy, whatever other children stand between.
  int seen = 0;
  for (const auto& c : list)
    if (c->name == name && seen++ == index) return c.get();
  return nullptr;
}

// A descendant by a path relative to `root` ("" is the root itself).
object_outline* find_relative(object_outline& root, std::string_view path) {
  // Takes one path part at a time and goes down a level for each: "Head/Body" finds Head among the
  // root's children, then Body among Head's. Leading slashes are skipped, and a part that is not
  // found ends the walk with null.
  object_outline* at = &root;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && at) {
    const auto slash = path.find('/');
    at = find_among(at->children, path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

bool contains_object(const object_outline& root, const object_outline* s) {
  if (&root == s) return true;
  for (const auto& c : root.children)
    if (contains_object(*c, s)) return true;
  return false;
}

}  // namespace

scene_outline::scene_outline(std::filesystem::path folder, std::string display_folder, std::size_t max_objects,
                             std::size_t max_bytes, layer_names& layers)
    : folder_(std::move(folder)),
      display_folder_(std::move(display_folder)),
      max_objects_(max_objects),
      max_bytes_(max_bytes),
      layers_(layers) {}

void scene_outline::error(const field_value& at, const object_outline* object, std::string field,
                       std::string message) {
  error(at.file, at.node.line(), object, std::move(field), std::move(message));
}

void scene_outline::error(const std::string* file, int line, const object_outline* object, std::string field,
                       std::string message) {
  // Stores the object's pointer and not its path, because names and siblings can still change. An
  // outline named in an error must therefore live until the errors are turned into text.
  errors_.push_back({file, line, object, std::move(field), std::move(message)});
}

const std::string* scene_outline::keep_document(std::unique_ptr<source_json> doc, std::string file) {
  // The outline owns each document for its whole life, because nodes and file names taken from it
  // are kept in outlines and errors. Repeated keys are reported here, with no object, and reading
  // goes on.
  docs_.push_back({std::move(file), std::move(doc)});
  const document& d = docs_.back();
  for (const auto& dup : d.json->duplicate_keys())
    error(&d.file, dup.line, nullptr, dup.key, "the key '" + dup.key + "' is given twice in one object");
  return &d.file;
}

id_scope* scene_outline::new_scope(id_scope* parent) {
  // The scope is held by pointer from field values and inner scopes, so it must not move. `parent`
  // is the next place to look when an id is not found here.
  scopes_.push_back({parent, {}});
  return &scopes_.back();
}

std::string scene_outline::display_name(const std::string& rel) const {
  if (display_folder_.empty()) return std::filesystem::path(rel).lexically_normal().generic_string();
  // With the display folder "scenes", the name "templates/../enemy.json" is shown as
  // "scenes/enemy.json".
  return (std::filesystem::path(display_folder_) / rel).lexically_normal().generic_string();
}

void scene_outline::read_scene(std::unique_ptr<source_json> doc, std::string file) {
  const std::string* f = keep_document(std::move(doc), std::move(file));
  const field_value root{docs_.back().json->root(), f, &global_};
  if (!root.node.json().is_object()) {
    error(root, nullptr, "", "a scene file holds one JSON object {\"objects\": [...]}, got " +
                                 field_values::describe(root.node.json()));
    return;
  }
  for (auto it = root.node.json().begin(); it != root.node.json().end(); ++it)
    if (it.key() != "layers" && it.key() != "templates" && it.key() != "objects")
      error(root.member(it.key()), nullptr, it.key(),
            "unknown key '" + it.key() + "' (a scene file has layers, templates and objects)");
  // Layers and templates come before the objects, whatever their order in the file, because
  // expanding an object needs the templates. A file without "objects" is accepted and gives no
  // roots.
  if (auto l = root.member("layers"); l.node) read_layers(l);
  if (auto t = root.member("templates"); t.node) read_templates(t);
  const field_value objects = root.member("objects");
  if (!objects.node) return;
  if (!objects.node.json().is_array()) {
    error(objects, nullptr, "objects", "expected a list of objects [...], got " +
                                           field_values::describe(objects.node.json()));
    return;
  }
  // One chain serves all the roots: each expansion removes the keys it added, so it is empty again
  // before the next root.
  chain includes;
  for (std::size_t i = 0; i < objects.node.json().size(); ++i)
    if (auto outline = expand(objects.item(i), nullptr, &global_, includes)) roots_.push_back(std::move(outline));
}

void scene_outline::read_layers(const field_value& list) {
  if (!list.node.json().is_object()) {
    error(list, nullptr, "layers", "expected an object of layer names {\"8\": \"Characters\"}, got " +
                                       field_values::describe(list.node.json()));
    return;
  }
  for (auto it = list.node.json().begin(); it != list.node.json().end(); ++it) {
    const field_value at = list.member(it.key());
    int index = -1;
    const auto& k = it.key();
    auto r = std::from_chars(k.data(), k.data() + k.size(), index);
    // The whole key must be a number in range: "8" passes, while "8x", "-1" and an empty key are
    // refused. A bad entry is skipped and the others still apply.
    if (r.ec != std::errc() || r.ptr != k.data() + k.size() || index < 0 || index >= layers::count) {
      error(at, nullptr, "layers", "'" + k + "' is not a layer index 0..31");
      continue;
    }
    if (!it.value().is_string() || it.value().get_ref<const std::string&>().empty()) {
      error(at, nullptr, "layers", "expected a layer name, got " + field_values::describe(it.value()));
      continue;
    }
    const auto& name = it.value().get_ref<const std::string&>();
    // One name may not stand for two layers, since a name is looked up to find its index. Giving a
    // layer the name it already has is allowed.
    if (const int existing = layers_.from_name(name); existing >= 0 && existing != index) {
      error(at, nullptr, "layers", "the layer name '" + name + "' is already layer " + std::to_string(existing));
      continue;
    }
    layers_.set_name(index, name);
  }
}

void scene_outline::read_templates(const field_value& list) {
  if (!list.node.json().is_array()) {
    error(list, nullptr, "templates", "expected a list of template objects [...], got " +
                                          field_values::describe(list.node.json()));
    return;
  }
  // All the sources are recorded before any is expanded, so a template can instance one listed
  // after it. `order` keeps the file's order for the second loop. It holds pointers into
  // `inline_templates_`, which must not move its values while entries are added.
  std::vector<const template_source*> order;
  for (std::size_t i = 0; i < list.node.json().size(); ++i) {
    const field_value t = list.item(i);
    const field_value id = t.member("id");
    if (!t.node.json().is_object() || !id.node || !id.node.json().is_string() ||
        id.node.json().get_ref<const std::string&>().empty()) {
      error(t, nullptr, "templates", "a template is an object with an \"id\"");
      continue;
    }
    const auto& name = id.node.json().get_ref<const std::string&>();
    if (inline_templates_.contains(name)) {
      error(id, nullptr, "id", "duplicate template id '" + name + "'");
      continue;
    }
    auto& src = inline_templates_[name];
    src = {t.node, t.file, "template '" + name + "'", name};
    order.push_back(&src);
  }
  for (const template_source* src : order)
    if (object_outline* s = store_template(*src)) {
      s->id = src->id;
      // The template's id goes into the global scope before the scene's objects are read, so an
      // object that repeats it is reported as a duplicate.
      register_id(&global_, src->id, s, {src->root.member("id"), src->file, &global_});
    }
}

object_outline* scene_outline::store_template(const template_source& t) {
  // Starting the chain with the template's own key lets a template that instances itself be caught
  // on its first turn.
  chain includes{t.key};
  id_scope* own = new_scope(&global_);
  // The flag stops ids inside the stored template from being offered to the scene outside it; only
  // copies placed in the scene offer theirs.
  own->stored = true;
  auto outline = expand({t.root, t.file, own}, nullptr, own, includes);
  if (!outline) return nullptr;
  // Inside the template its own name means its root. If the root's "id" key has already registered
  // that name, emplace leaves the entry alone.
  own->ids.emplace(t.id, outline.get());
  outline->stored = true;
  object_outline* p = outline.get();
  stored_.push_back(std::move(outline));
  return p;
}

std::unique_ptr<object_outline> scene_outline::expand(const field_value& node, object_outline* parent,
                                                id_scope* scope, chain& includes) {
  if (!node.node.json().is_object()) {
    error(node, parent, "", "expected an object {...}, got " + field_values::describe(node.node.json()));
    return nullptr;
  }
  // An instance is counted as its template's root.
  if (node.node.member("template")) return expand_instance(node, parent, scope, includes);
  // The counter passes the limit plus one just once, so the error is given once: with a limit of
  // 100000, object 100001 reports it and later ones return null in silence.
  if (++objects_ > max_objects_) {
    if (objects_ == max_objects_ + 1)
      error(node, parent, "", "the scene has more than " + std::to_string(max_objects_) +
                                  " objects, the limit (scene_load_options::max_objects raises it); do its "
                                  "templates instance each other without end?");
    return nullptr;
  }
  auto outline = std::make_unique<object_outline>();
  outline->parent = parent;
  outline->where = node;
  const field_value here{node.node, node.file, scope};
  read_own_keys(*outline, here, scope, false);
  if (auto c = here.member("components"); c.node) read_components(*outline, c);
  if (auto c = here.member("children"); c.node) read_children(*outline, c, scope, includes);
  return outline;
}

std::unique_ptr<object_outline> scene_outline::expand_instance(const field_value& node, object_outline* parent,
                                                         id_scope* scope, chain& includes) {
  // Values written on the instance belong to the scope the instance stands in, not to the copy's
  // inner scope, so a reference there is looked up from the outside.
  const field_value here{node.node, node.file, scope};
  const field_value name = here.member("template");
  const template_source* src = nullptr;
  std::string why;  // stays empty when the problem was reported where it is (a template file's JSON)
  if (!name.node.json().is_string()) {
    why = "expected a template name or file, got " + field_values::describe(name.node.json());
  } else {
    src = find_template(name.node.json().get<std::string>(), why);
  }
  // The chain holds the keys of the templates now being expanded. If A instances B and B instances
  // A, the chain is A, B when A comes up again, and the message shows A -> B -> A.
  if (src && std::find(includes.begin(), includes.end(), src->key) != includes.end()) {
    std::string loop;
    for (const auto& k : includes) loop += k + " -> ";
    why = "the " + src->key + " includes itself: " + loop + src->key;
    src = nullptr;
  } else if (src && includes.size() >= max_template_depth) {
    why = "templates are nested more than " + std::to_string(max_template_depth) + " deep";
    src = nullptr;
  }
  std::unique_ptr<object_outline> outline;
  if (src) {
    // The key is removed again after the expansion, so two instances side by side of the same
    // template are not taken for a loop.
    includes.push_back(src->key);
    id_scope* inner = new_scope(scope);
    outline = expand({src->root, src->file, inner}, parent, inner, includes);
    includes.pop_back();
    // Within its copy, a template file's name is the copy's root.
    if (outline) inner->ids.emplace(src->id, outline.get());
  }
  if (!outline) {
    // With no usable template an empty object takes its place, so the instance's other keys are
    // still checked and its children still have a parent.
    outline = std::make_unique<object_outline>();
    outline->parent = parent;
  }
  outline->where = here;
  // The order decides which value wins. The instance's own keys replace those of the template's
  // root, and overrides come next, so one for the path "" replaces both. Components and children
  // of the instance are added last and cannot be reached by its overrides.
  read_own_keys(*outline, here, scope, true);
  if (!why.empty()) error(name, outline.get(), "template", why);
  if (auto o = here.member("overrides"); o.node) apply_overrides(*outline, o);
  if (auto c = here.member("components"); c.node) read_components(*outline, c);
  if (auto c = here.member("children"); c.node) read_children(*outline, c, scope, includes);
  return outline;
}

void scene_outline::read_own_keys(object_outline& outline, const field_value& node, id_scope* scope, bool instance) {
  for (auto it = node.node.json().begin(); it != node.node.json().end(); ++it)
    if (!one_of(it.key(), object_keys))
      error(node.member(it.key()), &outline, it.key(),
            "unknown object key '" + it.key() + "' (an object has " + listed(object_keys) + ")");
  if (!instance && node.node.member("overrides"))
    error(node.member("overrides"), &outline, "overrides", "overrides apply only to an instance of a template");
  if (const field_value n = node.member("name"); n.node) {
    if (n.node.json().is_string()) {
      outline.name = n.node.json().get<std::string>();
    } else {
      error(n, &outline, "name", "expected a string, got " + field_values::describe(n.node.json()));
    }
  }
  if (const field_value id = node.member("id"); id.node) {
    if (id.node.json().is_string() && !id.node.json().get_ref<const std::string&>().empty()) {
      const auto& text = id.node.json().get_ref<const std::string&>();
      register_id(scope, text, &outline, id);
      // Only an id written in the global scope is put on the object at once. An id inside a copy
      // may repeat in another copy, so it waits for settle_ids.
      if (scope == &global_) outline.id = text;
    } else {
      error(id, &outline, "id", "expected a non-empty string, got " + field_values::describe(id.node.json()));
    }
  }
  for (auto k : prop_keys)
    if (const field_value v = node.member(k); v.node) outline.props.insert_or_assign(std::string(k), v);
}

void scene_outline::register_id(id_scope* scope, const std::string& id, object_outline* outline, const field_value& at) {
  // The first object to give an id in a scope keeps it; a second one is reported with the place of
  // the first.
  auto [it, fresh] = scope->ids.emplace(id, outline);
  if (fresh) {
    // Outside its copy, an id given in one copy only (a level file instanced once) names it too.
    for (const id_scope* s = scope; s->parent && !s->stored; s = s->parent) {
      // Each enclosing scope records the id in `inner`. The first copy with "door" enters its
      // object; a second copy brings a different object and turns the entry to null, which marks
      // it as ambiguous and stays so. The same object may come twice, when an instance repeats the
      // id of its template's root, and that does not count as a clash.
      auto [in, added] = s->parent->inner.emplace(id, outline);
      if (!added && in->second != outline) in->second = nullptr;
    }
    return;
  }
  const field_value& first = it->second->where;
  error(at, outline, "id", "duplicate id '" + id + "' (first given at " + (first.file ? *first.file : "") + ":" +
                            std::to_string(first.node.line_of("id")) + ")");
}

void scene_outline::read_components(object_outline& outline, const field_value& list) {
  if (!list.node.json().is_array()) {
    error(list, &outline, "components", "expected a list of components [...], got " +
                                         field_values::describe(list.node.json()));
    return;
  }
  for (std::size_t i = 0; i < list.node.json().size(); ++i) {
    const field_value entry = list.item(i);
    const field_value type = entry.member("type");
    if (!entry.node.json().is_object() || !type.node || !type.node.json().is_string()) {
      error(entry, &outline, "components", "a component is an object with a \"type\", got " +
                                            field_values::describe(entry.node.json()));
      continue;
    }
    component_outline c;
    c.type = type.node.json().get<std::string>();
    // Errors about the component as a whole point at its "type" value.
    c.where = type;
    // What stays in `fields` is what the component itself must know. "type" and "enabled" are
    // taken out because the build pass handles them, and the field reader would otherwise be given
    // keys that are not fields.
    c.fields = members_of(entry);
    c.fields.erase("type");
    if (auto e = c.fields.find("enabled"); e != c.fields.end()) {
      c.enabled = e->second;
      c.fields.erase(e);
    }
    outline.components.push_back(std::move(c));
  }
}

void scene_outline::read_children(object_outline& outline, const field_value& list, id_scope* scope, chain& includes) {
  if (!list.node.json().is_array()) {
    error(list, &outline, "children", "expected a list of objects [...], got " +
                                       field_values::describe(list.node.json()));
    return;
  }
  // A null child has already been reported, or lies past the object limit, and is left out.
  for (std::size_t i = 0; i < list.node.json().size(); ++i)
    if (auto child = expand(list.item(i), &outline, scope, includes)) outline.children.push_back(std::move(child));
}

void scene_outline::apply_overrides(object_outline& root, const field_value& overrides) {
  if (!overrides.node.json().is_object()) {
    error(overrides, &root, "overrides", "expected an object of paths {\"Head/Body\": {...}}, got " +
                                             field_values::describe(overrides.node.json()));
    return;
  }
  // Every path is found before anything changes, so a renamed object is still found by the
  // name the template gives it.
  std::vector<std::pair<object_outline*, std::string>> targets;
  // With overrides for "Head", which renames it to "Skull", and for "Head/Body", both targets are
  // found under the name Head. A path that leads nowhere is reported and stays in the list as
  // null, which the second loop skips.
  for (auto it = overrides.node.json().begin(); it != overrides.node.json().end(); ++it) {
    object_outline* target = find_relative(root, it.key());
    if (!target)
      error(overrides.member(it.key()), &root, "overrides", "the template has no object at '" + it.key() + "'");
    targets.emplace_back(target, it.key());
  }
  for (const auto& [target, path] : targets)
    if (target) apply_override(*target, overrides.member(path), path);
}

void scene_outline::apply_override(object_outline& target, const field_value& changes, const std::string& where) {
  if (!changes.node.json().is_object()) {
    error(changes, &target, "overrides", "expected an object of changes for '" + where + "', got " +
                                             field_values::describe(changes.node.json()));
    return;
  }
  // The changes touch this copy only, since every instance has its own outline. A key is tried as
  // "name", then as an object property, and is otherwise taken as a component type.
  for (auto it = changes.node.json().begin(); it != changes.node.json().end(); ++it) {
    const std::string& key = it.key();
    const field_value value = changes.member(key);
    if (key == "name") {
      if (value.node.json().is_string()) {
        target.name = value.node.json().get<std::string>();
      } else {
        error(value, &target, "name", "expected a string, got " + field_values::describe(value.node.json()));
      }
      continue;
    }
    if (one_of(key, prop_keys)) {
      target.props.insert_or_assign(key, value);
      continue;
    }
    // "ShootingAI[1]" means the second ShootingAI on the object, and without an index the first is
    // meant. Components are counted in the order the template lists them.
    auto [type, index] = split_index(key);
    component_outline* comp = nullptr;
    int seen = 0;
    for (auto& c : target.components)
      if (c.type == type && seen++ == index) {
        comp = &c;
        break;
      }
    if (!comp) {
      error(value, &target, key, "the template's object '" + where + "' has no component " + key +
                                     " to override");
      continue;
    }
    if (!value.node.json().is_object()) {
      error(value, &target, key, "expected an object of fields {...}, got " +
                                     field_values::describe(value.node.json()));
      continue;
    }
    // A field's value is replaced whole, or added if the template did not set it. The new value
    // keeps its own place in the source, so a later error points at the override and not at the
    // template. "enabled" goes to its own member, as it does in read_components.
    for (auto& [field, v] : members_of(value)) {
      if (field == "enabled") {
        comp->enabled = v;
      } else if (field == "type") {
        error(v, &target, key + ".type", "an override cannot change a component's type");
      } else {
        comp->fields.insert_or_assign(field, v);
      }
    }
  }
}

const scene_outline::template_source* scene_outline::find_template(const std::string& name, std::string& why) {
  // A name with a slash or a ".json" ending is a file relative to the scene's folder. Another
  // name, such as "Enemy", is looked for among the scene's own templates first and then as
  // templates/Enemy.json, so the scene's own one wins.
  const bool is_file = name.find('/') != std::string::npos || name.ends_with(".json");
  if (is_file) return load_template_file(name, &why);
  if (auto it = inline_templates_.find(name); it != inline_templates_.end()) return &it->second;
  const std::string rel = "templates/" + name + ".json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(folder_ / rel, ec)) {
    why = "no template '" + name + "': the scene lists none of that id and there is no file " + display_name(rel);
    return nullptr;
  }
  return load_template_file(rel, &why);
}

const scene_outline::template_source* scene_outline::load_template_file(const std::string& rel, std::string* why) {
  // The normalised path is the cache key, so "templates/../a.json" and "a.json" share one entry
  // and the file is parsed once. The pointers returned lead into the cache, which must keep its
  // entries in place.
  const std::string key = std::filesystem::path(rel).lexically_normal().generic_string();
  if (auto it = template_files_.find(key); it != template_files_.end()) return &it->second;
  // This file's bad content has been reported once at its own line. `why` stays empty, so a
  // further instance adds no message. A missing or too large file is not recorded here, and each
  // instance that names it reports it.
  if (unreadable_files_.contains(key)) return nullptr;
  const std::string shown = display_name(key);
  std::ifstream in(folder_ / key, std::ios::binary);
  std::error_code ec;
  if (!in || std::filesystem::is_directory(folder_ / key, ec)) {
    if (why) *why = "the template file " + shown + " does not exist";
    return nullptr;
  }
  if (const auto size = std::filesystem::file_size(folder_ / key, ec); !ec && size > max_bytes_) {
    if (why)
      *why = "the template file " + shown + " is " + std::to_string(size) + " bytes, more than the limit of " +
             std::to_string(max_bytes_) + " (scene_load_options::max_bytes raises it)";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  source_json::failure failure;
  auto doc = source_json::parse(text.str(), &failure);
  if (!doc) {
    unreadable_files_.insert(key);
    // The error needs a file name that outlives this call, so an entry without a document is kept
    // for the name alone.
    docs_.push_back({shown, nullptr});
    error(&docs_.back().file, failure.line, nullptr, "", "bad JSON: " + failure.message);
    return nullptr;
  }
  const std::string* file = keep_document(std::move(doc), shown);
  const source_node root = docs_.back().json->root();
  if (!root.json().is_object()) {
    unreadable_files_.insert(key);
    error(file, root.line(), nullptr, "", "a template file holds one object {...}, got " +
                                              field_values::describe(root.json()));
    return nullptr;
  }
  // The file's stem is the default id, so "templates/enemy.json" is known as "enemy" inside its
  // copies. A text \"id\" on the root replaces it.
  std::string id = std::filesystem::path(key).stem().string();
  if (auto i = root.member("id"); i && i.json().is_string()) id = i.json().get<std::string>();
  return &template_files_.emplace(key, template_source{root, file, "template file " + shown, id}).first->second;
}

object_outline* scene_outline::file_template(std::string_view name) {
  // The result is remembered under the id asked for, null included, so a missing file is looked
  // for once and repeated references share one stored template.
  if (auto it = stored_files_.find(name); it != stored_files_.end()) return it->second;
  object_outline* stored = nullptr;
  // The id becomes part of a file path, so only a bare name is accepted: no slash or backslash,
  // and neither "." nor "..".
  const bool plain = !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." &&
                     name != "..";
  const std::string rel = "templates/" + std::string(name) + ".json";
  std::error_code ec;
  if (plain && std::filesystem::is_regular_file(folder_ / rel, ec))
    if (const template_source* src = load_template_file(rel, nullptr)) {
      stored = store_template(*src);
      // The template takes the name it was asked for, even if its file gives another id.
      if (stored) stored->id = std::string(name);
    }
  stored_files_.emplace(std::string(name), stored);
  return stored;
}

object_outline* scene_outline::find_id(const id_scope* scope, std::string_view id, bool* ambiguous) const {
  // The nearest scope wins, and within one scope its own ids come before those offered by inner
  // copies. A null entry in `inner` stands for several copies: the search stops there and sets
  // *ambiguous, so the caller can tell this from an unknown id.
  for (const id_scope* s = scope ? scope : &global_; s; s = s->parent) {
    if (auto it = s->ids.find(id); it != s->ids.end()) return it->second;
    if (auto it = s->inner.find(id); it != s->inner.end()) {
      if (!it->second && ambiguous) *ambiguous = true;
      return it->second;
    }
  }
  return nullptr;
}

void scene_outline::settle_ids() {
  // Gives an object inside a copy the id by which the whole scene can find it. Null entries, where
  // several copies share the id, are passed over, and an id that the global scope itself holds
  // stays with its own object.
  for (const auto& [id, outline] : global_.inner)
    if (outline && !global_.ids.contains(id)) outline->id = id;
}

void scene_outline::carry(const std::string& path, std::unique_ptr<source_json> object) {
  const std::string* file = keep_document(std::move(object), "(carried over the reload) " + path);
  const field_value root{docs_.back().json->root(), file, &global_};
  // The file's object at that path, if it too survives reloads.
  object_outline* old = nullptr;
  // The path's first part is looked up among the roots and the rest below the object found, so
  // "/Level/Player" tries the root Level and then its child Player.
  std::string_view rest = path;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  const auto slash = rest.find('/');
  if (object_outline* top = find_among(roots_, rest.substr(0, slash)))
    old = slash == std::string_view::npos ? top : find_relative(*top, rest.substr(slash + 1));
  if (old) {
    auto s = old->props.find("survives_reload");
    // An object of the file is replaced only if its "survives_reload" is exactly true. In any
    // other case the carried object is added as a new root.
    if (s == old->props.end() || s->second.node.json() != true) old = nullptr;
  }
  chain includes;
  if (!old) {
    if (auto outline = expand(root, nullptr, &global_, includes)) roots_.push_back(std::move(outline));
    return;
  }
  // The old object's ids, and those of everything below it, must go before the new one is
  // expanded; otherwise a carried object with the same ids would be reported as a duplicate of the
  // one it replaces.
  std::erase_if(global_.ids, [&](const auto& e) { return contains_object(*old, e.second); });
  std::erase_if(global_.inner, [&](const auto& e) { return e.second && contains_object(*old, e.second); });
  auto& list = old->parent ? old->parent->children : roots_;
  auto slot = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == old; });
  auto fresh = expand(root, old->parent, &global_, includes);
  if (!fresh) return;
  // The old outline is kept alive because errors and inner scopes may still point into it. The new
  // one takes the same slot, so the order of the siblings does not change.
  replaced_.push_back(std::move(*slot));
  *slot = std::move(fresh);
}

std::string scene_outline::path_of(const object_outline* s) const {
  std::string p;
  for (; s; s = s->parent) {
    // An object without a parent is either a stored template or a root of the scene, and its flag
    // tells which list holds its siblings.
    const auto& siblings = s->parent ? s->parent->children : (s->stored ? stored_ : roots_);
    int same = 0, index = 0;
    for (const auto& o : siblings) {
      if (o->name != s->name) continue;
      if (o.get() == s) index = same;
      ++same;
    }
    std::string part = "/" + s->name;
    // The index is written only when siblings share the name: two Enemy objects give "Enemy[0]"
    // and "Enemy[1]", a single one gives "Enemy". The numbering matches find_among, so such a path
    // leads back to the same object.
    if (same > 1 && !s->stored) part += "[" + std::to_string(index) + "]";
    p = part + p;
  }
  return p;
}

}  // namespace engine
