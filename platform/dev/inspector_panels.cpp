// The inspector's panels: play controls, the object tree, the selection's properties, the log.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>

#include "platform/data/field_values.hpp"
#include "platform/dev/field_rows.hpp"
#include "platform/dev/inspector_state.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

namespace {

using nlohmann::json;

const ImVec4 dimmed{0.55f, 0.55f, 0.55f, 1};
const ImVec4 warning_colour{1, 0.45f, 0.35f, 1};

// An x offset from the window's left edge, not from a row's indent, so nested fields keep their
// editors in the same column as the rest.
constexpr float label_width = 190;

json xyz(vec3 v) { return json::array({v.x, v.y, v.z}); }

// -0 shows as 0: Euler angles read back from a rotation come out as either.
float shown(float v) { return v == 0 ? 0.0f : v; }

// Pause and Step only set flags in the state, for the frame loop to ask about; the time scale goes
// straight to the scene's clock when the slider moves.
void play_panel(inspector::state& st, scene& s) {
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(720, 80), ImGuiCond_FirstUseEver);
  // Dear ImGui wants End() after Begin() even when it returns false for a collapsed window, so the
  // early way out calls it too.
  if (!ImGui::Begin("Play")) return ImGui::End();
  if (ImGui::Button(st.paused ? "Resume" : "Pause")) st.paused = !st.paused;
  // note_box() records the box of the item submitted last, so it has to come straight after its
  // control; a widget put in between would be recorded under this name.
  st.note_box("pause");
  ImGui::SameLine();
  // Greyed while play runs: a step raised then would stay set and let a frame through after the
  // next pause.
  ImGui::BeginDisabled(!st.paused);
  if (ImGui::Button("Step")) st.step = true;
  st.note_box("step");
  ImGui::EndDisabled();
  ImGui::SameLine();
  float scale = s.clock().time_scale();
  ImGui::SetNextItemWidth(160);
  if (ImGui::SliderFloat("time scale", &scale, 0, 4, "%.2f")) s.clock().set_time_scale(scale);
  st.note_box("timescale");
  ImGui::SameLine();
  ImGui::Checkbox("click picks", &st.picking);
  st.note_box("picking");
  const auto missing = missing_references::count();
  ImGui::TextColored(missing ? warning_colour : dimmed, "missing references: %llu", (unsigned long long)missing);
  ImGui::SameLine();
  ImGui::Text("  time %.2f s   objects %zu", double(s.clock().time()), s.object_count());
  ImGui::End();
}

// Starts at the parent, so the selected object is not its own ancestor, and no selection gives
// false. With /A/B/C selected, A and B answer true and C false.
bool is_ancestor(const transform& t, const game_object* selected) {
  for (const transform* p = selected ? selected->get_transform().parent() : nullptr; p; p = p->parent())
    if (p == &t) return true;
  return false;
}

// Draws one row and, when it is open, its children by recursion. Parents coming first lets a
// reveal finish in one pass: the ancestors are forced open before the selected row is reached,
// scrolled to and the request cleared.
void tree_node(inspector::state& st, transform& t) {
  game_object& o = t.object();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (t.child_count() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (st.selected.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  if (st.reveal && is_ancestor(t, st.selected.get())) ImGui::SetNextItemOpen(true);
  std::string label = o.name();
  if (!o.tag().empty() && o.tag() != "Untagged") label += "  [" + o.tag() + "]";
  if (o.layer() != 0) label += "  (" + std::string(o.scene_ref().layers().name_of(o.layer())) + ")";
  if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, dimmed);
  // The object's address is the row's ID, so siblings with equal names stay apart and a row stays
  // open when its label changes. The label goes through "%s" because a name may hold a percent
  // sign.
  const bool expanded = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", label.c_str());
  if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
  // A click on the arrow opens or closes the row and leaves the selection alone.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) st.selected = &o;
  if (st.reveal && st.selected.get() == &o) {
    ImGui::SetScrollHereY();
    st.reveal = false;
  }
  st.note_box("object:" + o.path());
  if (!expanded) return;
  for (transform* c : t.children()) tree_node(st, *c);
  ImGui::TreePop();
}

void tree_panel(inspector::state& st, scene& s) {
  ImGui::SetNextWindowPos(ImVec2(0, 80), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(720, 240), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Objects")) return ImGui::End();
  for (transform* r : s.root_transforms()) tree_node(st, *r);
  ImGui::End();
}

// One editor for one field row; a change becomes a `set` line.
void field_editor(inspector::state& st, component& c, const field_row& row, const layer_names& layers) {
  const std::string id = "##" + row.name;
  // The editors work on copies and send the new value as a line to st.edit(), so the component
  // itself is not written here.
  const auto send = [&](const json& v) { st.edit(set_field_line(c, row.name, v)); };
  ImGui::TextUnformatted(row.label.c_str());
  ImGui::SameLine(label_width);
  ImGui::SetNextItemWidth(-1);
  switch (row.kind) {
    case field_kind::boolean: {
      bool v = row.value.get<bool>();
      if (ImGui::Checkbox(id.c_str(), &v)) send(v);
      break;
    }
    case field_kind::integer: {
      int v = row.value.get<int>();
      if (ImGui::InputInt(id.c_str(), &v, 0, 0)) send(v);
      break;
    }
    case field_kind::number: {
      float v = row.value.get<float>();
      if (ImGui::InputFloat(id.c_str(), &v, 0, 0, "%g")) send(field_values::write(v));
      break;
    }
    case field_kind::vector2: {
      float v[2] = {row.value[0].get<float>(), row.value[1].get<float>()};
      if (ImGui::InputFloat2(id.c_str(), v, "%g")) send(json::array({v[0], v[1]}));
      break;
    }
    case field_kind::vector3:
    case field_kind::rotation: {
      float v[3] = {row.value[0].get<float>(), row.value[1].get<float>(), row.value[2].get<float>()};
      if (ImGui::InputFloat3(id.c_str(), v, "%g")) send(json::array({v[0], v[1], v[2]}));
      break;
    }
    case field_kind::colour: {
      color c4{};
      (void)field_values::read(row.value, c4);
      float v[4] = {c4.r, c4.g, c4.b, c4.a};
      if (ImGui::ColorEdit4(id.c_str(), v, ImGuiColorEditFlags_Float)) send(json::array({v[0], v[1], v[2], v[3]}));
      break;
    }
    case field_kind::choice: {
      const std::string now = row.value.is_string() ? row.value.get<std::string>() : row.value.dump();
      if (ImGui::BeginCombo(id.c_str(), now.c_str())) {
        for (const std::string& name : row.choices)
          if (ImGui::Selectable(name.c_str(), name == now)) send(name);
        ImGui::EndCombo();
      }
      break;
    }
    case field_kind::text: {
      std::string v = row.value.get<std::string>();
      // Sent on Enter only, so a half-typed value does not run as an edit at each keystroke.
      if (ImGui::InputText(id.c_str(), &v, ImGuiInputTextFlags_EnterReturnsTrue)) send(v);
      break;
    }
    case field_kind::reference: {
      // Null shows as an empty box, and Enter on an empty box sends null, not an empty string.
      // Only text that find() resolves gets the go button, for which the box gives up 40 pixels.
      std::string v = row.value.is_string() ? row.value.get<std::string>() : "";
      game_object* target = v.empty() ? nullptr : c.scene_ref().find(v);
      ImGui::SetNextItemWidth(target ? -40.0f : -1.0f);
      if (ImGui::InputTextWithHint(id.c_str(), "none: a path or #id", &v, ImGuiInputTextFlags_EnterReturnsTrue))
        send(v.empty() ? json() : json(v));
      if (target) {
        ImGui::SameLine();
        // The tree panel was already drawn in this frame, so the reveal takes effect at the next
        // one.
        if (ImGui::SmallButton(("go" + id).c_str())) st.selected = target, st.reveal = true;
      }
      break;
    }
    case field_kind::layers:
    case field_kind::list: {
      std::string v = row.value.dump();
      if (ImGui::InputText(id.c_str(), &v, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // With exceptions off, a syntax error gives a discarded value, which is reported under the
        // field's name and not sent: "[1, 2" ends here, "[1, 2]" goes on to send().
        const json parsed = json::parse(v, nullptr, false);
        if (parsed.is_discarded()) {
          st.last_error = row.name + ": '" + v + "' is not JSON";
        } else {
          send(parsed);
        }
      }
      break;
    }
    case field_kind::record: break;
  }
  st.note_box(component_label(c) + "." + row.name);
  (void)layers;
}

// Case-insensitive substring test: "hea" is found in "MyHealth", and an empty part matches
// whatever the name. The cast to unsigned char matters, since std::tolower() is undefined for
// other negative values.
bool holds(std::string_view name, std::string_view part) {
  if (part.empty()) return true;
  const auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
  return std::search(name.begin(), name.end(), part.begin(), part.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != name.end();
}

void component_section(inspector::state& st, component& c, const layer_names& layers) {
  const std::string label = component_label(c);
  // Two components may have fields of the same name and so equal "##" IDs; the component's address
  // on the ID stack keeps their widgets apart.
  ImGui::PushID(&c);
  bool on = c.enabled();
  if (ImGui::Checkbox("##enabled", &on)) st.edit(enable_line(c, on));
  st.note_box(label + ".enabled");
  ImGui::SameLine();
  if (ImGui::CollapsingHeader(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    for (const field_row& row : field_rows(c, layers)) {
      // While a filter is typed, record headings drop out, even one whose own name matches, and
      // the fields left keep their indent.
      if (!holds(row.name, st.field_filter) || (row.kind == field_kind::record && !st.field_filter.empty())) continue;
      // Depth 0 gives 4 pixels, depth 2 gives 28. The extra 4 also keeps the argument off 0, which
      // Dear ImGui would take as its default spacing; Unindent() must be given the same amount.
      ImGui::Indent(float(row.depth) * 12.0f + 4.0f);
      if (row.kind == field_kind::record) {
        ImGui::TextColored(dimmed, "%s", row.label.c_str());
      } else {
        field_editor(st, c, row, layers);
      }
      ImGui::Unindent(float(row.depth) * 12.0f + 4.0f);
    }
  }
  ImGui::PopID();
}

void transform_section(inspector::state& st, game_object& o) {
  transform& t = o.get_transform();
  const struct {
    const char* label;
    const char* part;
    vec3 value;
  } parts[] = {{"position", "local_position", t.local_position()},
               {"rotation", "local_rotation", t.local_euler_angles()},
               {"scale", "local_scale", t.local_scale()}};
  for (const auto& p : parts) {
    float v[3] = {shown(p.value.x), shown(p.value.y), shown(p.value.z)};
    ImGui::TextUnformatted(p.label);
    ImGui::SameLine(label_width);
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputFloat3((std::string("##") + p.part).c_str(), v, "%g"))
      st.edit(transform_line(o, p.part, xyz({v[0], v[1], v[2]})));
    st.note_box(p.part);
  }
  const vec3 world = t.position();
  ImGui::TextColored(dimmed, "world position %.3f, %.3f, %.3f", double(world.x), double(world.y), double(world.z));
}

void properties_panel(inspector::state& st, scene& s) {
  ImGui::SetNextWindowPos(ImVec2(0, 800), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(720, 330), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Properties")) return ImGui::End();
  // Taken once: the go button of a reference can change st.selected halfway down, and the rest of
  // the panel still shows the object it began with.
  game_object* o = st.selected.get();
  if (!o) {
    ImGui::TextColored(dimmed, "Nothing selected: pick an object in the tree or click it in the view.");
    return ImGui::End();
  }
  bool active = o->active_self();
  if (ImGui::Checkbox("##active", &active)) st.edit(active_line(*o, active));
  st.note_box("active");
  ImGui::SameLine();
  ImGui::TextUnformatted(o->name().c_str());
  ImGui::TextColored(dimmed, "%s%s%s", o->path().c_str(), o->id().empty() ? "" : "   #", o->id().c_str());
  ImGui::TextColored(dimmed, "tag %s   layer %s", o->tag().c_str(),
                     std::string(s.layers().name_of(o->layer())).c_str());
  ImGui::SetNextItemWidth(-1);
  ImGui::InputTextWithHint("##filter", "filter fields by name", &st.field_filter);
  st.note_box("filter");
  if (!st.last_error.empty()) ImGui::TextColored(warning_colour, "%s", st.last_error.c_str());
  ImGui::Separator();
  transform_section(st, *o);
  for (const auto& c : o->components())
    if (!c->destroy_pending()) component_section(st, *c, s.layers());
  ImGui::End();
}

void log_panel(inspector::state& st) {
  ImGui::SetNextWindowPos(ImVec2(0, 1130), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(720, 150), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Log")) return ImGui::End();
  // The order is a rule: the checkboxes index st.log_levels by position here and the filter below
  // indexes it by the numeric value of log_level, so the two must agree.
  static constexpr log_level levels[] = {log_level::trace, log_level::debug, log_level::info, log_level::warning,
                                         log_level::error};
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    if (i) ImGui::SameLine();
    const std::string name(log::level_name(levels[i]));
    ImGui::Checkbox(name.c_str(), &st.log_levels[i]);
    st.note_box("log:" + name);
  }
  // The buffer is copied a few times a second, not every frame.
  if (st.log_age-- <= 0) {
    // With the age set to 10, the next ten frames find 10 down to 1 and keep the copy; the
    // eleventh finds 0 and takes a new one. Frames with the panel collapsed do not count, having
    // returned above.
    st.log_cache = log::lines();
    st.log_age = 10;
  }
  ImGui::BeginChild("lines");
  for (const log_line& l : st.log_cache) {
    if (!st.log_levels[std::size_t(l.level)]) continue;
    const bool loud = l.level >= log_level::warning;
    if (loud) ImGui::PushStyleColor(ImGuiCol_Text, warning_colour);
    ImGui::TextUnformatted(l.text.c_str());
    if (loud) ImGui::PopStyleColor();
  }
  // Follows new lines only while the view is already at the bottom; scrolled up, it stays where
  // the reader put it.
  if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace

// The tree comes before the properties, so a row clicked there fills them in the same frame. At
// their first positions the panels leave the band from y 320 to 800 uncovered.
void draw_panels(inspector::state& st, scene& s) {
  play_panel(st, s);
  tree_panel(st, s);
  properties_panel(st, s);
  log_panel(st);
}

}  // namespace engine
