/*
 * Turns scene text into a scene object or a list of problems. The text is parsed and expanded into
 * an outline, a tree of descriptions with the templates copied in, and a build pass then makes the
 * real objects: stored templates first, then the roots, and last the references that were queued
 * while component fields were read. The outline and the build pass report into one error list and
 * go on where they can, so one load can show many problems. A single problem is enough to withhold
 * the scene.
 */
#include "platform/data/scene_loader.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/data/field_values.hpp"
#include "platform/data/json_field_reader.hpp"
#include "platform/data/reference_binding.hpp"
#include "platform/data/scene_outline.hpp"

namespace engine {
namespace {

// Counts the inserted, removed or changed letters between two names, ignoring case, with one row
// of the usual table. `diag` keeps the previous row's value to the left, which the row has already
// overwritten. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the distance is 1.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// " (did you mean ShootingAI?)" for a near miss among the registered types.
std::string suggestion(const component_registry& registry, std::string_view name) {
  const component_type* best = nullptr;
  // Starting at 3 with a strict comparison admits at most two edits, and the first registered type
  // wins a tie.
  std::size_t best_d = 3;
  for (const auto& t : registry.types()) {
    const std::size_t d = edit_distance(name, t.name);
    if (d < best_d) {
      best_d = d;
      best = &t;
    }
  }
  return best ? " (did you mean " + best->name + "?)" : "";
}

// A reference waiting for its target. `ref` and `type` are pointers, so the component's field must
// stay where it is until resolve_all has run; `owner` is the object to name in an error.
struct pending_ref {
  ref_base* ref;
  const ref_type* type;
  field_value value;
  std::string field;
  const object_outline* owner;
};

// Builds the described objects into a scene, then binds the references they hold.
class build_pass final : public reference_sink {
 public:
  build_pass(const component_registry& registry, scene_outline& outline, scene& target)
      : registry_(registry), outline_(outline), scene_(target) {
    errors_ = [this](const field_value& at, const std::string& field, const std::string& message) {
      outline_.error(at, current_, field, message);
    };
  }

  void build_all() {
    for (std::size_t i = 0; i < outline_.stored().size(); ++i) build_stored(*outline_.stored()[i]);
    for (auto& root : outline_.roots()) build(*root, nullptr);
  }

  void resolve_all() {
    // Binding a reference to a template file builds that template, which may add more.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      // The entry is copied because find_target can build a template, whose own references are
      // pushed onto `pending_` and may move its storage. The loop reads the size afresh on each
      // turn, so those new entries are bound too.
      const pending_ref p = pending_[i];
      if (game_object* target = find_target(p)) bind(p, *target);
    }
  }

  void reference(ref_base& ref, const ref_type& type, const field_value& value,
                 const std::string& field) override {
    pending_.push_back({&ref, &type, value, field, current_});
  }

 private:
  void build_stored(object_outline& o) {
    // Several references can lead to the same template, which is built once. It is made a template
    // only after its components and children are in place.
    if (o.built) return;
    build(o, nullptr);
    scene_.make_template(*o.built);
  }

  void build(object_outline& o, game_object* parent) {
    game_object& g = scene_.create_object(o.name, parent);
    o.built = &g;
    if (!o.id.empty()) g.set_id(o.id);
    apply_props(o, g);
    // The error sink and reference() take the owner from `current_`, so it must name this object
    // while its components are read. Building a child changes it, which is why the children come
    // last.
    current_ = &o;
    for (auto& c : o.components) add_component(o, g, c);
    for (auto& child : o.children) build(*child, &g);
  }

  void apply_props(object_outline& o, game_object& g) {
    // The readers return an empty text on success, and the value is set only then; a bad value
    // leaves the object's setting alone and is reported at its own place in the source.
    for (const auto& [key, v] : o.props) {
      const auto& j = v.node.json();
      std::string err;
      if (key == "tag") {
        std::string tag;
        if ((err = field_values::read(j, tag)).empty()) g.set_tag(tag);
      } else if (key == "layer") {
        int layer = 0;
        if ((err = field_values::read_layer(j, layer, scene_.layers())).empty()) g.set_layer(layer);
      } else if (key == "active") {
        bool active = true;
        if ((err = field_values::read(j, active)).empty()) g.set_active(active);
      } else if (key == "survives_reload") {
        bool survives = false;
        if ((err = field_values::read(j, survives)).empty()) g.set_survives_reload(survives);
      } else if (key == "position") {
        vec3 p{0};
        if ((err = field_values::read(j, p)).empty()) g.get_transform().set_local_position(p);
      } else if (key == "rotation") {
        quat r{1, 0, 0, 0};
        if ((err = field_values::read(j, r)).empty()) g.get_transform().set_local_rotation(r);
      } else if (key == "scale") {
        vec3 s{1};
        if ((err = field_values::read(j, s)).empty()) g.get_transform().set_local_scale(s);
      }
      if (!err.empty()) outline_.error(v, &o, key, err);
    }
  }

  void add_component(object_outline& o, game_object& g, const component_outline& c) {
    const component_type* type = registry_.find(c.type);
    if (!type) {
      outline_.error(c.where, &o, c.type, "unknown component type '" + c.type + "'" + suggestion(registry_, c.type));
      return;
    }
    // The component is attached first and then visits its fields with the reader. Unknown keys can
    // be told only after that visit, so report_unknown follows it.
    component& comp = g.attach_component(type->create());
    json_field_reader reader(c.fields, c.type, errors_, *this, scene_.layers());
    comp.fields(reader);
    reader.report_unknown();
    if (c.enabled.node) {
      bool enabled = true;
      if (auto err = field_values::read(c.enabled.node.json(), enabled); !err.empty()) {
        outline_.error(c.enabled, &o, c.type + ".enabled", err);
      } else {
        comp.set_enabled(enabled);
      }
    }
  }

  game_object* find_target(const pending_ref& p) {
    const std::string& text = p.value.node.json().get_ref<const std::string&>();
    // A text that starts with '/' is a path among the built objects. In the other form the first
    // character is dropped, so "#door" looks up the id "door".
    if (text.front() == '/') {
      if (game_object* g = scene_.find(text)) return g;
      outline_.error(p.value, p.owner, p.field, "no object at '" + text + "'");
      return nullptr;
    }
    const std::string_view id = std::string_view(text).substr(1);
    bool ambiguous = false;
    object_outline* s = outline_.find_id(p.value.scope, id, &ambiguous);
    if (ambiguous) {
      outline_.error(p.value, p.owner, p.field, "the id '" + std::string(id) +
                                                 "' is given in several template copies; name the one meant by its path");
      return nullptr;
    }
    if (!s)
      if (object_outline* t = outline_.file_template(id)) {
        // Building the template moves `current_` to the template's objects, so the old value is
        // put back afterwards.
        const object_outline* owner = current_;
        build_stored(*t);
        current_ = owner;
        s = t;
      }
    if (s && s->built) return s->built;
    outline_.error(p.value, p.owner, p.field, "no object or template has the id '" + std::string(id) + "'");
    return nullptr;
  }

  void bind(const pending_ref& p, game_object& target) {
    std::string error;
    if (!bind_reference(*p.ref, *p.type, target, &error)) outline_.error(p.value, p.owner, p.field, error);
  }

  const component_registry& registry_;
  scene_outline& outline_;
  scene& scene_;
  const object_outline* current_ = nullptr;
  field_error_sink errors_;
  std::vector<pending_ref> pending_;
};

// Turns the outline's errors into values that outlive it. Paths are worked out only here, when the
// tree is complete, so an index such as Enemy[1] counts all the siblings. The object path is not
// part of the `seen` key: a bad field in a template with three copies is listed once, under the
// first copy's path.
std::vector<load_error> final_errors(scene_outline& outline) {
  std::vector<load_error> out;
  std::set<std::tuple<std::string, int, std::string, std::string>> seen;
  for (const auto& e : outline.errors()) {
    load_error le{e.file ? *e.file : std::string(), e.line, outline.path_of(e.object), e.field, e.message};
    // A problem inside a template shows once, not once for every copy.
    if (seen.emplace(le.file, le.line, le.field, le.message).second) out.push_back(std::move(le));
  }
  return out;
}

load_error too_large(const std::string& file, std::uintmax_t size, std::size_t limit) {
  return {file, 0, "", "",
          "the scene file is " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(limit) +
              " (scene_load_options::max_bytes raises it)"};
}

scene_load_result load(const component_registry& registry, std::string_view text, const std::string& file,
                       const std::filesystem::path& folder, const std::string& display_folder,
                       scene_load_options& options) {
  scene_load_result result;
  if (text.size() > options.max_bytes) {
    result.errors.push_back(too_large(file, text.size(), options.max_bytes));
    return result;
  }
  source_json::failure failure;
  auto doc = source_json::parse(text, &failure);
  if (!doc) {
    std::string where = failure.column > 0 ? " (column " + std::to_string(failure.column) + ")" : "";
    result.errors.push_back({file, failure.line, "", "", "bad JSON" + where + ": " + failure.message});
    return result;
  }
  scene_services services = options.services;
  // Services given without a registry use the loader's own.
  if (!services.registry) services.registry = &registry;
  // The scene comes first: the file names layers into the scene's layer names.
  auto s = std::make_unique<scene>(services, options.seed);
  scene_outline outline(folder, display_folder, options.max_objects, options.max_bytes, s->layers());
  // Carried objects may replace objects of the file, so they go in after it is read. Ids are
  // settled last, when it is known which objects remain.
  outline.read_scene(std::move(doc), file);
  for (auto& c : options.carried) outline.carry(c.path, source_json::from_json(std::move(c.object)));
  outline.settle_ids();
  // Past the object limit the outline is cut short, so nothing is built from it. After other
  // problems the build still runs, to find bad fields and references as well.
  if (!outline.too_many_objects()) {
    build_pass pass(registry, outline, *s);
    pass.build_all();
    pass.resolve_all();
  }
  result.errors = final_errors(outline);
  if (!result.errors.empty()) return result;
  s->set_source_file(file);
  if (options.start) s->start();
  result.loaded = std::move(s);
  return result;
}

}  // namespace

std::string scene_load_result::message() const { return load_failure_message(errors); }

scene_load_result scene_loader::load_text(std::string_view text, const std::string& file,
                                          const std::filesystem::path& folder,
                                          scene_load_options options) const {
  // A standard exception thrown during the load becomes one error in the result.
  try {
    return load(registry_, text, file, folder, folder.generic_string(), options);
  } catch (const std::exception& e) {
    scene_load_result r;
    r.errors.push_back({file, 0, "", "", std::string("loading stopped on an internal error: ") + e.what()});
    return r;
  }
}

scene_load_result scene_loader::load_file(const std::filesystem::path& file, scene_load_options options) const {
  const std::string shown = file.generic_string();
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  // On some platforms a directory can be opened as a stream, so it is ruled out separately.
  if (!in || std::filesystem::is_directory(file, ec)) {
    scene_load_result r;
    r.errors.push_back({shown, 0, "", "", "the scene file cannot be read (does it exist?)"});
    return r;
  }
  // The size is checked before reading, so a huge file is not pulled into memory. If the size
  // cannot be had, reading goes on and load() checks the length of the text.
  if (const auto size = std::filesystem::file_size(file, ec); !ec && size > options.max_bytes) {
    scene_load_result r;
    r.errors.push_back(too_large(shown, size, options.max_bytes));
    return r;
  }
  std::stringstream text;
  text << in.rdbuf();
  return load_text(text.str(), shown, file.parent_path(), std::move(options));
}

}  // namespace engine
