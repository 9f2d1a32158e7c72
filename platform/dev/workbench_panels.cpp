// The workbench's panels: play controls, the object tree, the selection's properties, the log.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/data/field_values.hpp"
#include "platform/dev/field_rows.hpp"
#include "platform/dev/workbench_state.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"

namespace engine {

namespace {

using nlohmann::json;

const ImVec4 dimmed{0.55f, 0.55f, 0.55f, 1};
const ImVec4 warning_colour{1, 0.45f, 0.35f, 1};

// Offset from the window's left edge where editors start; field_editor and transform_section share
// it so their boxes form one column.
constexpr float label_width = 190;

json xyz(vec3 v) { return json::array({v.x, v.y, v.z}); }

// -0 shows as 0: Euler angles read back from a rotation come out as either.
float shown(float v) { return v == 0 ? 0.0f : v; }

void play_panel(workbench::state& st, scene& s) {
  // FirstUseEver applies only when ImGui has no saved layout for this window, so a user's own
  // placement wins. The other panels do the same.
  ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(720, 80), ImGuiCond_FirstUseEver);
  // ImGui wants an End for each Begin, even when Begin returns false for a collapsed window, so
  // the early exits go through End.
  if (!ImGui::Begin("Play")) return ImGui::End();
  if (ImGui::Button(st.paused ? "Resume" : "Pause")) st.paused = !st.paused;
  st.note_box("pause");
  ImGui::SameLine();
  // Reads paused after the button above may have flipped it, so Step is usable in the same frame
  // as a pause. EndDisabled has to run in both cases.
  ImGui::BeginDisabled(!st.paused);
  if (ImGui::Button("Step")) st.step = true;
  st.note_box("step");
  ImGui::EndDisabled();
  ImGui::SameLine();
  // The slider works on a copy, and the clock is written only in a frame where the user moves it.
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

// Climbs from the selection's parent, so the selection is not its own ancestor and a null
// selection gives false. The cost is the selection's depth, not the size of t's subtree.
bool is_ancestor(const transform& t, const game_object* selected) {
  for (const transform* p = selected ? selected->get_transform().parent() : nullptr; p; p = p->parent())
    if (p == &t) return true;
  return false;
}

// Draws one row, then its children by recursion. Children reuse label_text and name_text, so this
// row must be finished with both before the loop at the end.
void tree_node(workbench::state& st, transform& t) {
  game_object& o = t.object();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (t.child_count() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (st.selected.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  // Opens one level, but the children are drawn later in this same pass. With C selected in A/B/C,
  // A opens, then B, and C's row ends the reveal, all in one frame.
  if (st.reveal && is_ancestor(t, st.selected.get())) ImGui::SetNextItemOpen(true);
  std::string& label = st.label_text;
  // A tagged object on a named layer reads like "Door  [Exit]  (Water)"; the default tag and layer
  // 0 are left out to keep rows short.
  label.assign(o.name());
  if (!o.tag().empty() && o.tag() != "Untagged") label.append("  [").append(o.tag()).append("]");
  if (o.layer() != 0) label.append("  (").append(o.scene_ref().layers().name_of(o.layer())).append(")");
  if (!o.active_in_hierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, dimmed);
  // The object's address is the id, so siblings with equal names open separately and a rename
  // keeps the node open. The "%s" keeps a percent sign in a name from being read as a format.
  const bool expanded = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", label.c_str());
  if (!o.active_in_hierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only folds or unfolds the node; it leaves the selection alone.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) st.selected = &o;
  // Scrolling aims at the last item, so this has to follow TreeNodeEx. Clearing reveal lets the
  // user scroll away or fold the parents again afterwards.
  if (st.reveal && st.selected.get() == &o) {
    ImGui::SetScrollHereY();
    st.reveal = false;
  }
  st.name_text.assign("object:");
  o.append_path(st.name_text);
  st.note_box(st.name_text);
  // A leaf also counts as expanded, so it reaches TreePop too; popping after a false result would
  // unbalance ImGui's stack.
  if (!expanded) return;
  for (transform* c : t.children()) tree_node(st, *c);
  ImGui::TreePop();
}

void tree_panel(workbench::state& st, scene& s) {
  ImGui::SetNextWindowPos(ImVec2(0, 80), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(720, 240), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Objects")) return ImGui::End();
  for (transform* r : s.root_transforms()) tree_node(st, *r);
  ImGui::End();
}

// One editor for one field row; a change becomes a `set` line.
void field_editor(workbench::state& st, component& c, const field_row& row) {
  // ImGui hides text after "##" but still hashes it, so the box gets an id without a visible
  // label. id points into id_text, which must not change until the editor below is drawn.
  st.id_text.assign("##").append(row.name);
  const char* id = st.id_text.c_str();
  std::string& text = st.edit_text;  // what a text box shows
  const auto send = [&](const json& v) { st.edit(set_field_line(c, row.name, v)); };
  ImGui::TextUnformatted(row.label.c_str());
  ImGui::SameLine(label_width);
  ImGui::SetNextItemWidth(-1);
  switch (row.kind) {
    case field_kind::boolean: {
      bool v = row.value.get<bool>();
      if (ImGui::Checkbox(id, &v)) send(v);
      break;
    }
    case field_kind::integer: {
      int v = row.value.get<int>();
      // Zero steps remove the plus and minus buttons.
      if (ImGui::InputInt(id, &v, 0, 0)) send(v);
      break;
    }
    case field_kind::number: {
      float v = row.value.get<float>();
      if (ImGui::InputFloat(id, &v, 0, 0, "%g")) send(field_values::write(v));
      break;
    }
    case field_kind::vector2: {
      float v[2] = {row.value[0].get<float>(), row.value[1].get<float>()};
      if (ImGui::InputFloat2(id, v, "%g")) send(json::array({v[0], v[1]}));
      break;
    }
    case field_kind::vector3:
    case field_kind::rotation: {
      float v[3] = {row.value[0].get<float>(), row.value[1].get<float>(), row.value[2].get<float>()};
      if (ImGui::InputFloat3(id, v, "%g")) send(json::array({v[0], v[1], v[2]}));
      break;
    }
    case field_kind::colour: {
      color c4{};
      (void)field_values::read(row.value, c4);
      float v[4] = {c4.r, c4.g, c4.b, c4.a};
      // The flag shows channels as 0 to 1 floats instead of 0 to 255.
      if (ImGui::ColorEdit4(id, v, ImGuiColorEditFlags_Float)) send(json::array({v[0], v[1], v[2], v[3]}));
      break;
    }
    case field_kind::choice: {
      // An enum number with no name shows as the number.
      char number[16] = "";
      // The longest int, -2147483648, takes 11 characters and a nul, so 16 are enough.
      if (row.value.is_number_integer()) std::snprintf(number, sizeof number, "%d", row.value.get<int>());
      // BeginCombo needs a C string: both sources, the json string and the number buffer, end in a
      // nul, so data() will do.
      const std::string_view now = row.value.is_string() ? std::string_view(row.value.get_ref<const std::string&>())
                                                         : std::string_view(number);
      if (ImGui::BeginCombo(id, now.data())) {
        for (const std::string& name : row.choices)
          if (ImGui::Selectable(name.c_str(), name == now)) send(name);
        ImGui::EndCombo();
      }
      break;
    }
    case field_kind::text: {
      text.assign(row.value.get_ref<const std::string&>());
      // Reloading text from the row each frame doesn't lose typing, because ImGui keeps its own
      // buffer while the box is active. The edit is sent on Enter, not on each key.
      if (ImGui::InputText(id, &text, ImGuiInputTextFlags_EnterReturnsTrue)) send(text);
      break;
    }
    case field_kind::reference: {
      text.assign(row.value.is_string() ? std::string_view(row.value.get_ref<const std::string&>()) : std::string_view());
      game_object* target = row.target;
      // Replaces the full width set above: with a target, 40 pixels stay free on the right for the
      // "go" button.
      ImGui::SetNextItemWidth(target ? -40.0f : -1.0f);
      if (ImGui::InputTextWithHint(id, "none: a path or #id", &text, ImGuiInputTextFlags_EnterReturnsTrue))
        send(text.empty() ? json() : json(text));
      if (target) {
        ImGui::SameLine();
        // Turns "##name" into "go##name": a visible label and an id apart from the text box's.
        // This may move the string's storage, so id is not used from here on.
        st.id_text.insert(0, "go");
        // The tree was already drawn this frame, so it opens down to the target on the next one.
        if (ImGui::SmallButton(st.id_text.c_str())) st.selected = target, st.reveal = true;
      }
      break;
    }
    case field_kind::layers:
    case field_kind::list: {
      text.assign(row.text);
      if (ImGui::InputText(id, &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // With exceptions off, bad JSON comes back as a discarded value. Typing "[1, 2" and Enter
        // sets last_error and sends nothing.
        const json parsed = json::parse(text, nullptr, false);
        if (parsed.is_discarded()) {
          st.last_error = row.name + ": '" + text + "' is not JSON";
        } else {
          send(parsed);
        }
      }
      break;
    }
    // A record has no value to edit; component_section draws it as a heading over its fields.
    case field_kind::record: break;
  }
  st.name_text.clear();
  append_component_label(st.name_text, c);
  st.name_text.append(".").append(row.name);
  st.note_box(st.name_text);
}

// Substring search that ignores case: "SPEED" is found in "moveSpeed", and an empty part matches
// every name.
bool holds(std::string_view name, std::string_view part) {
  if (part.empty()) return true;
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127.
  const auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
  return std::search(name.begin(), name.end(), part.begin(), part.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != name.end();
}

// Draws one component's switch and, when unfolded, its rows. label stays in use until the header
// is drawn, so box names are built in name_text instead.
void component_section(workbench::state& st, component& c, std::vector<field_row>& rows, const layer_names& layers) {
  std::string& label = st.label_text;
  label.clear();
  append_component_label(label, c);
  // Field ids are bare names, so the component's address keeps equal fields of two components
  // apart. PopID at the end must match.
  ImGui::PushID(&c);
  bool on = c.enabled();
  if (ImGui::Checkbox("##enabled", &on)) st.edit(enable_line(c, on));
  st.name_text.assign(label).append(".enabled");
  st.note_box(st.name_text);
  ImGui::SameLine();
  if (ImGui::CollapsingHeader(label.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    // Rows are read again in each frame the header is open; a folded component skips that work.
    refresh_field_rows(c, layers, rows);
    for (const field_row& row : rows) {
      // Under a filter, record headings go even if their name matches, while matching fields
      // inside them still show.
      if (!holds(row.name, st.field_filter) || (row.kind == field_kind::record && !st.field_filter.empty())) continue;
      // Depth 2 indents by 28. Only the label moves, as SameLine counts from the window's edge.
      // Unindent must get the same amount or later rows drift.
      ImGui::Indent(float(row.depth) * 12.0f + 4.0f);
      if (row.kind == field_kind::record) {
        ImGui::TextColored(dimmed, "%s", row.label.c_str());
      } else {
        field_editor(st, c, row);
      }
      ImGui::Unindent(float(row.depth) * 12.0f + 4.0f);
    }
  }
  ImGui::PopID();
}

// Edits the local position, Euler angles and scale. All three are read before any box is drawn,
// and each part name serves both the script line and the box name.
void transform_section(workbench::state& st, game_object& o) {
  transform& t = o.get_transform();
  const struct {
    const char* label;
    const char* part;
    const char* id;
    vec3 value;
  } parts[] = {{"position", "local_position", "##local_position", t.local_position()},
               {"rotation", "local_rotation", "##local_rotation", t.local_euler_angles()},
               {"scale", "local_scale", "##local_scale", t.local_scale()}};
  for (const auto& p : parts) {
    float v[3] = {shown(p.value.x), shown(p.value.y), shown(p.value.z)};
    ImGui::TextUnformatted(p.label);
    ImGui::SameLine(label_width);
    ImGui::SetNextItemWidth(-1);
    // Changing one number sends all three, the other two as they were shown.
    if (ImGui::InputFloat3(p.id, v, "%g"))
      st.edit(transform_line(o, p.part, xyz({v[0], v[1], v[2]})));
    st.note_box(p.part);
  }
  const vec3 world = t.position();
  ImGui::TextColored(dimmed, "world position %.3f, %.3f, %.3f", double(world.x), double(world.y), double(world.z));
}

void properties_panel(workbench::state& st, scene& s) {
  ImGui::SetNextWindowPos(ImVec2(0, 800), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(720, 330), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Properties")) return ImGui::End();
  game_object* o = st.selected.get();
  if (!o) {
    ImGui::TextColored(dimmed, "Nothing selected: pick an object in the tree or click it in the view.");
    return ImGui::End();
  }
  // This is the object's own flag; under an inactive parent it can be ticked while the tree still
  // dims the object.
  bool active = o->active_self();
  if (ImGui::Checkbox("##active", &active)) st.edit(active_line(*o, active));
  st.note_box("active");
  ImGui::SameLine();
  ImGui::TextUnformatted(o->name().c_str());
  st.name_text.clear();
  o->append_path(st.name_text);
  ImGui::TextColored(dimmed, "%s%s%s", st.name_text.c_str(), o->id().empty() ? "" : "   #", o->id().c_str());
  const std::string_view layer = s.layers().name_of(o->layer());
  // A string_view need not end in a nul, so the layer name is printed by its length.
  ImGui::TextColored(dimmed, "tag %s   layer %.*s", o->tag().c_str(), int(layer.size()), layer.data());
  ImGui::SetNextItemWidth(-1);
  ImGui::InputTextWithHint("##filter", "filter fields by name", &st.field_filter);
  st.note_box("filter");
  if (!st.last_error.empty()) ImGui::TextColored(warning_colour, "%s", st.last_error.c_str());
  ImGui::Separator();
  transform_section(st, *o);
  // Rows belong to one object's components by index, so a new selection must drop them before any
  // are reused.
  if (st.rows_for != o) {
    st.rows.clear();
    st.rows_for = o;
  }
  // The list only grows for one object, so row storage is reused from frame to frame.
  if (st.rows.size() < o->components().size()) st.rows.resize(o->components().size());
  for (std::size_t i = 0; i < o->components().size(); ++i) {
    component& c = *o->components()[i];
    // A component about to go is skipped but still counts in i, so each later one keeps its own
    // row list.
    if (!c.destroy_pending()) component_section(st, c, st.rows[i], s.layers());
  }
  ImGui::End();
}

void log_panel(workbench::state& st) {
  ImGui::SetNextWindowPos(ImVec2(0, 1130), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(720, 150), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Log")) return ImGui::End();
  // In enum order, because log_levels is indexed by i here and by a line's level below.
  static constexpr log_level levels[] = {log_level::trace, log_level::debug, log_level::info, log_level::warning,
                                         log_level::error};
  for (std::size_t i = 0; i < std::size(levels); ++i) {
    if (i) ImGui::SameLine();
    const std::string_view name = log::level_name(levels[i]);  // a literal: it ends in a nul
    ImGui::Checkbox(name.data(), &st.log_levels[i]);
    st.name_text.assign("log:").append(name);
    st.note_box(st.name_text);
  }
  // Only the lines scroll, leaving the level boxes in view.
  ImGui::BeginChild("lines");
  for (std::size_t i = 0, n = log::line_count(); i < n; ++i) {
    const log_line& l = log::line(i);
    if (!st.log_levels[std::size_t(l.level)]) continue;
    const bool loud = l.level >= log_level::warning;
    if (loud) ImGui::PushStyleColor(ImGuiCol_Text, warning_colour);
    ImGui::TextUnformatted(l.text.c_str());
    if (loud) ImGui::PopStyleColor();
  }
  // Follows new lines only if the view was already at the bottom. The maximum comes from the
  // previous frame's content, so lines added now don't break the test.
  if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace

// The tree comes before the properties, so an object clicked there shows its properties in the
// same frame.
void draw_panels(workbench::state& st, scene& s) {
  play_panel(st, s);
  tree_panel(st, s);
  properties_panel(st, s);
  log_panel(st);
}

}  // namespace engine
