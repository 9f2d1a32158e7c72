/*
 * Turns clip files into checked clip sets, caches them by file name and samples their tracks. The
 * first request for a name goes from the library through read_set() to parse(), which reads clips,
 * tracks and keys in turn. The first fault found throws, and read_set() turns it into text that is
 * stored with the entry. For playback, time_at() gives the seconds that rotation_at() and
 * position_at() expect. Sampling checks nothing itself and relies on the key order enforced during
 * reading.
 */
#include "platform/anim/anim_clip.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/anim/gltf_model.hpp"
#include "platform/services/asset_roots.hpp"

namespace engine {
namespace {

using json = nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw clip_format_error(where + ": " + what); }

// JSON can hold a number too large for a float, such as 1e300, so finiteness is tested after the
// conversion.
float number(const json& j, const std::string& where) {
  if (!j.is_number()) fail(where, "needs a number, got " + j.dump());
  const float v = j.get<float>();
  if (!std::isfinite(v)) fail(where, "needs a finite number");
  return v;
}

// A key is [time, x, y, z]; keys come in increasing time within the clip's length.
template <class Key, class Make>
std::vector<Key> read_keys(const json& keys, float length, const std::string& where, Make make) {
  if (!keys.is_array() || keys.empty()) fail(where, "needs a list of keys [time, x, y, z]");
  std::vector<Key> out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const json& k = keys[i];
    if (!k.is_array() || k.size() != 4) fail(at, "a key is [time, x, y, z], got " + k.dump());
    const float t = number(k[0], at + "[0]");
    if (t < 0 || t > length) fail(at, "time " + std::to_string(t) + " is outside the clip (0 to " + std::to_string(length) + ")");
    // Equal times are refused as well as falling ones; the binary search in sample() needs sorted
    // keys.
    if (!out.empty() && t <= out.back().time) fail(at, "times must increase from key to key");
    out.push_back(make(t, vec3{number(k[1], at + "[1]"), number(k[2], at + "[2]"), number(k[3], at + "[3]")}));
  }
  return out;
}

bone_track read_track(const json& j, float length, const std::string& where) {
  if (!j.is_object()) fail(where, "a track is an object with \"bone\" and keys");
  bone_track t;
  if (!j.contains("bone") || !j["bone"].is_string() || j["bone"].get<std::string>().empty())
    fail(where, "needs \"bone\", the bone's name");
  t.bone = j["bone"].get<std::string>();
  const std::string at = where + " (bone '" + t.bone + "')";
  // Every field must be known, so a misspelt "rotations" is reported instead of leaving the bone
  // without its turn.
  for (const auto& [key, value] : j.items()) {
    if (key == "bone") continue;
    if (key == "rotation")
      t.rotation = read_keys<rotation_key>(value, length, at + ".rotation",
                                           [](float time, vec3 deg) { return rotation_key{time, euler(deg)}; });
    else if (key == "position")
      t.position = read_keys<position_key>(value, length, at + ".position",
                                           [](float time, vec3 p) { return position_key{time, p}; });
    else
      fail(at, "unknown field \"" + key + "\" (a track has bone, rotation and position)");
  }
  if (t.rotation.empty() && t.position.empty()) fail(at, "has neither rotation nor position keys");
  return t;
}

bone_clip read_clip(const json& j, const std::string& where) {
  if (!j.is_object()) fail(where, "a clip is an object");
  bone_clip c;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    fail(where, "needs \"name\"");
  c.name = j["name"].get<std::string>();
  const std::string at = where + " ('" + c.name + "')";
  if (!j.contains("length")) fail(at, "needs \"length\" in seconds");
  // Read before the tracks, since read_keys() checks each key's time against it.
  c.length = number(j["length"], at + ".length");
  if (c.length <= 0) fail(at + ".length", "needs seconds above 0");
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) fail(at + ".loop", "needs true or false");
    c.loop = j["loop"].get<bool>();
  }
  if (!j.contains("tracks") || !j["tracks"].is_array()) fail(at, "needs \"tracks\", a list");
  for (std::size_t i = 0; i < j["tracks"].size(); ++i)
    c.tracks.push_back(read_track(j["tracks"][i], c.length, at + ".tracks[" + std::to_string(i) + "]"));
  return c;
}

template <class Key, class Value, class Mix>
Value sample(const std::vector<Key>& keys, float time, Value none, Mix mix) {
  if (keys.empty()) return none;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than `time`. The two returns above leave only times strictly between
  // the first and last key, so both neighbours exist. With keys at 0, 1 and 3 and time 1.5, next
  // is 3, prev is 1 and the mix is (1.5 - 1) / (3 - 1) = 0.25.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const auto prev = next - 1;
  return mix(prev->value, next->value, (time - prev->time) / (next->time - prev->time));
}

}  // namespace

quat bone_track::rotation_at(float time) const {
  return sample(rotation, time, quat{1, 0, 0, 0}, [](quat a, quat b, float t) { return slerp(a, b, t); });
}

vec3 bone_track::position_at(float time) const {
  return sample(position, time, vec3{0}, [](vec3 a, vec3 b, float t) { return a + (b - a) * t; });
}

// With a length of 2 seconds, 2.25 gives 0.5 on a looping clip and 2 on one that plays once.
// Exactly 1 gives 0 on a looping clip, its start. The whole runs are taken off in double, before
// narrowing to float, so the fraction stays precise after many loops.
float bone_clip::time_at(double normalized) const {
  if (normalized <= 0) return 0;
  if (!loop) return normalized >= 1 ? length : float(normalized) * length;
  return float(normalized - std::floor(normalized)) * length;
}

bone_clip_set bone_clip_set::parse(std::string_view text, const std::string& where) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    fail(where, std::string("is not JSON: ") + e.what());
  }
  if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array()) fail(where, "needs an object with \"clips\", a list");
  bone_clip_set set;
  for (std::size_t i = 0; i < j["clips"].size(); ++i) {
    bone_clip c = read_clip(j["clips"][i], where + ": clips[" + std::to_string(i) + "]");
    // No alias has been added yet, so this compares clip names alone.
    if (set.find(c.name)) fail(where, "clip '" + c.name + "' is given twice");
    set.add(std::move(c));
  }
  if (j.contains("aliases")) {
    if (!j["aliases"].is_object()) fail(where + ": aliases", "needs an object of name: clip");
    for (const auto& [name, clip] : j["aliases"].items()) {
      // The target must already resolve when the alias is added. It may be an earlier alias, but a
      // chain read here cannot form a loop, so the recursion in bone_clip_set::find() ends.
      if (!clip.is_string() || !set.find(clip.get<std::string>()))
        fail(where + ": aliases." + name, "names no clip of this file: " + clip.dump());
      set.alias(name, clip.get<std::string>());
    }
  }
  return set;
}

// Clip names win over aliases of the same name. The pointer leads into clips_, so a later add()
// can invalidate it.
const bone_clip* bone_clip_set::find(std::string_view name) const {
  for (const auto& c : clips_)
    if (c.name == name) return &c;
  for (const auto& a : aliases_)
    if (a.name == name) return find(a.clip);
  return nullptr;
}

bone_clip_library& bone_clip_library::shared() {
  static bone_clip_library library;
  return library;
}

namespace {

// The set in a clip file or a model file's animations; null with *error saying why.
std::unique_ptr<bone_clip_set> read_set(const std::filesystem::path& path, const std::string& file, std::string* error) {
  try {
    // A model file's animations are its clips.
    if (is_model_file(file)) return std::make_unique<bone_clip_set>(gltf_model::read(path).clips);
    // A file that cannot be opened leaves the text empty, which parse() then refuses as not being
    // JSON.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return std::make_unique<bone_clip_set>(bone_clip_set::parse(text.str(), path.string()));
  } catch (const clip_format_error& fault) {
    *error = fault.what();
  } catch (const model_format_error& fault) {
    *error = fault.what();
  }
  return nullptr;
}

}  // namespace

// A failure is cached like a success: later calls return null with the same error and do not touch
// the disk until reload() or put() replaces the entry. The roots therefore matter only on the
// first request for a name. Each set has its own allocation, so the returned pointer survives
// growth of entries_.
const bone_clip_set* bone_clip_library::find(const std::string& file, const asset_roots* roots, std::string* error) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const entry& e) { return e.file == file; });
  if (it == entries_.end()) {
    entry e{file, nullptr, {}};
    if (const std::optional<std::filesystem::path> path = find_scene_file(file, roots))
      e.set = read_set(*path, file, &e.error);
    else
      e.error = "clip file " + (std::filesystem::path("scenes") / file).string() + " is in none of the asset roots (" +
                (roots ? roots->describe() : std::string("the current folder")) + ")";
    entries_.push_back(std::move(e));
    it = entries_.end() - 1;
  }
  if (!it->set && error) *error = it->error;
  return it->set.get();
}

// Goes through all entries, as more than one name may match the saved file. An entry whose first
// read failed can be mended here too.
file_reload bone_clip_library::reload(const std::filesystem::path& saved, const asset_roots* roots, std::string* error) {
  file_reload result = file_reload::unused;
  for (entry& e : entries_) {
    if (!is_saved_file(saved, e.file, roots)) continue;
    std::string fault;
    std::unique_ptr<bone_clip_set> fresh = read_set(saved, e.file, &fault);
    if (!fresh) {
      // An entry with a working set keeps it and stays without an error; the fault goes only to
      // the caller.
      if (!e.set) e.error = fault;
      if (error) *error = fault;
      result = file_reload::refused;
      continue;
    }
    if (e.set) replaced_.push_back(std::move(e.set));
    e.set = std::move(fresh);
    e.error.clear();
    // A refusal from an earlier entry is not overwritten by a later success.
    if (result == file_reload::unused) result = file_reload::reloaded;
  }
  return result;
}

// Unlike reload(), this destroys the set previously held under the name, so pointers that find()
// gave out for it must no longer be in use.
void bone_clip_library::put(std::string file, bone_clip_set set) {
  std::erase_if(entries_, [&](const entry& e) { return e.file == file; });
  entries_.push_back({std::move(file), std::make_unique<bone_clip_set>(std::move(set)), {}});
}

}  // namespace engine
