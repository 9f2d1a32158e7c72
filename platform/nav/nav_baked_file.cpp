/*
 * Writes and reads baked navigation meshes as JSON and picks the one that belongs to a given
 * geometry. nav_fingerprint() hashes the geometry and agent settings into the key a file carries;
 * find() goes through the files in path order, loads each through read_once() and returns the
 * first whose key matches. The helpers that parse fields throw bad with the place of the fault,
 * and read_nav_baked() turns that into an error text, so callers see no exception for malformed
 * content. The library's map keeps both meshes and errors, and find() hands out pointers into it.
 */
#include "platform/nav/nav_baked_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/nav/nav_mesh.hpp"
#include "platform/services/asset_roots.hpp"

namespace engine {

namespace {

using json = nlohmann::json;

// Running hash over 64-bit values, fed one byte at a time from the low end, so the machine's byte
// order does not matter. Changing the constants or the feeding order changes every fingerprint,
// and existing baked files then no longer match.
struct fnv {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  // 0.4 goes in as 400, and 1.2341 and 1.2344 both as 1234. Rounding to an integer also makes -0
  // and 0 hash alike.
  void add(float v) { add(static_cast<std::uint64_t>(std::llround(static_cast<double>(v) * 1000.0))); }
};

// A bad field: thrown with its place, caught once at the top.
struct bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns a reference into o, which must outlive it. where is the path so far and is empty at the
// top level: key surface in polygons[2] is reported as polygons[2].surface.
const json& member(const json& o, const char* key, const std::string& where) {
  if (!o.is_object() || !o.contains(key)) throw bad(where + (where.empty() ? "" : ".") + key + ": missing");
  return o.at(key);
}

float number(const json& v, const std::string& where) {
  if (!v.is_number()) throw bad(where + ": a number is needed");
  const double d = v.get<double>();
  // Tested as a double, before the narrowing to float.
  if (!std::isfinite(d) || std::fabs(d) > 1e7) throw bad(where + ": " + v.dump() + " is out of range");
  return static_cast<float>(d);
}

vec3 point(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 3) throw bad(where + ": [x, y, z] is needed");
  return {number(v[0], where + "[0]"), number(v[1], where + "[1]"), number(v[2], where + "[2]")};
}

const json& list(const json& o, const char* key, const std::string& where) {
  const json& v = member(o, key, where);
  const std::string here = where.empty() ? key : where + "." + key;
  if (!v.is_array()) throw bad(here + ": a list is needed");
  return v;
}

// Accepts -1 because neighbour lists contain it; read_polygon() refuses it for vertices. The upper
// limit keeps the value within a signed 32-bit integer.
template <class T>
T whole(const json& v, const std::string& where) {
  if (!v.is_number_integer()) throw bad(where + ": a whole number is needed");
  const auto i = v.get<std::int64_t>();
  if (i < -1 || i > 0x7fffffff) throw bad(where + ": " + std::to_string(i) + " is out of range");
  return static_cast<T>(i);
}

json write_point(vec3 p) { return json::array({p.x, p.y, p.z}); }

// Checks each value by itself only. Whether a vertex index is below the number of points is not
// tested here, as the polygon does not know the point list.
nav_polygon read_polygon(const json& o, const std::string& where) {
  nav_polygon p;
  const json& vs = list(o, "vertices", where);
  for (std::size_t i = 0; i < vs.size(); ++i) {
    const std::string here = where + ".vertices[" + std::to_string(i) + "]";
    const auto v = whole<std::int64_t>(vs[i], here);
    if (v < 0) throw bad(here + ": " + std::to_string(v) + " is not a point");
    p.vertices.push_back(static_cast<std::uint32_t>(v));
  }
  const json& ns = list(o, "neighbours", where);
  for (std::size_t i = 0; i < ns.size(); ++i)
    p.neighbours.push_back(whole<std::int32_t>(ns[i], where + ".neighbours[" + std::to_string(i) + "]"));
  const json& ss = list(o, "surface", where);
  for (std::size_t i = 0; i < ss.size(); ++i) p.surface.push_back(point(ss[i], where + ".surface[" + std::to_string(i) + "]"));
  return p;
}

nav_baked_mesh read(const json& doc) {
  if (!doc.is_object()) throw bad("the file is not a JSON object");
  const json& format = member(doc, "format", "");
  if (format != nav_baked_format) throw bad("format: \"" + std::string(nav_baked_format) + "\" is needed, not " + format.dump());
  const json& version = member(doc, "version", "");
  // Compared before the other fields are read, so a file of another version gets the advice to
  // bake again rather than a complaint about some missing field.
  if (version != nav_baked_version)
    throw bad("version: " + version.dump() + " is not this game's version " + std::to_string(nav_baked_version) +
              " (bake the meshes again)");
  nav_baked_mesh m;
  const json& geometry = member(doc, "geometry", "");
  // Exactly the form fingerprint_text() writes. It also ensures that stoull below cannot throw,
  // since read_nav_baked() does not catch the exceptions it would raise.
  if (!geometry.is_string() || geometry.get<std::string>().size() != 16 ||
      geometry.get<std::string>().find_first_not_of("0123456789abcdef") != std::string::npos)
    throw bad("geometry: 16 hexadecimal digits are needed");
  m.geometry = std::stoull(geometry.get<std::string>(), nullptr, 16);
  // Optional: a missing or non-string source is passed over, since it only serves messages.
  if (doc.contains("source") && doc["source"].is_string()) m.source = doc["source"].get<std::string>();
  m.polygons.climb = number(member(doc, "climb", ""), "climb");
  const json& points = list(doc, "points", "");
  for (std::size_t i = 0; i < points.size(); ++i) m.polygons.points.push_back(point(points[i], "points[" + std::to_string(i) + "]"));
  const json& polygons = list(doc, "polygons", "");
  for (std::size_t i = 0; i < polygons.size(); ++i)
    m.polygons.polygons.push_back(read_polygon(polygons[i], "polygons[" + std::to_string(i) + "]"));
  // A mesh with a reported problem is turned away before prepare() works on it.
  if (std::string p = m.polygons.problem(); !p.empty()) throw bad(p);
  m.polygons.prepare();
  return m;
}

}  // namespace

// The order of vertices and triangles counts, so the same shape listed differently gets another
// fingerprint. The counts go in ahead of their lists, which keeps the end of one list from being
// taken for the start of the next.
std::uint64_t nav_fingerprint(const nav_geometry& g, const nav_build_settings& s) {
  fnv f;
  f.add(static_cast<std::uint64_t>(g.vertices.size()));
  for (const vec3& v : g.vertices) {
    f.add(v.x);
    f.add(v.y);
    f.add(v.z);
  }
  f.add(static_cast<std::uint64_t>(g.triangles.size()));
  // The casts here and below are needed: a uint32_t or bool converts equally well to both add()
  // overloads, and the call would be ambiguous.
  for (std::uint32_t t : g.triangles) f.add(static_cast<std::uint64_t>(t));
  for (bool w : g.walkable) f.add(static_cast<std::uint64_t>(w));
  for (float v : {s.agent_radius, s.agent_height, s.max_climb, s.max_slope, s.cell_size}) f.add(v);
  return f.h;
}

// Fills from the last digit backwards and keeps leading zeros, so 0x2a gives 000000000000002a.
// read() insists on the full 16 digits.
std::string fingerprint_text(std::uint64_t f) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string s(16, '0');
  for (int i = 15; i >= 0; --i, f >>= 4) s[static_cast<std::size_t>(i)] = digits[f & 0xf];
  return s;
}

// The keys must stay in step with read() and read_polygon(). Floats are stored as doubles and so
// come back to the same float. Nothing made by prepare() is written here; read() calls it again.
std::string write_nav_baked(const nav_baked_mesh& m) {
  json points = json::array(), polygons = json::array();
  for (const vec3& p : m.polygons.points) points.push_back(write_point(p));
  for (const nav_polygon& p : m.polygons.polygons) {
    json surface = json::array();
    for (const vec3& v : p.surface) surface.push_back(write_point(v));
    polygons.push_back({{"vertices", p.vertices}, {"neighbours", p.neighbours}, {"surface", surface}});
  }
  const json doc{{"format", nav_baked_format}, {"version", nav_baked_version},
                 {"geometry", fingerprint_text(m.geometry)}, {"source", m.source},
                 {"climb", m.polygons.climb}, {"points", points}, {"polygons", polygons}};
  return doc.dump() + "\n";
}

// bad carries the place of a faulty field, while json::exception covers text that does not parse.
// error may be null, and is left untouched on success.
std::optional<nav_baked_mesh> read_nav_baked(std::string_view text, const std::string& file, std::string* error) {
  try {
    return read(json::parse(text));
  } catch (const bad& e) {
    if (error) *error = file + ": " + e.what();
  } catch (const json::exception& e) {
    if (error) *error = file + ": not JSON (" + e.what() + ")";
  }
  return std::nullopt;
}

// A failed read is kept like a good one, so a broken file is neither read again nor picked up
// after it is repaired while this library lives. Map entries do not move when others are added, so
// the returned reference stays valid.
const nav_baked_library::entry& nav_baked_library::read_once(const std::filesystem::path& file) {
  const auto [it, fresh] = files_.try_emplace(file.string());
  if (!fresh) return it->second;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Set when the file did not open. An empty file gets past this and is reported as not JSON.
  if (!in)
    it->second.error = file.string() + ": could not be read";
  else
    it->second.mesh = read_nav_baked(text.str(), file.string(), &it->second.error);
  return it->second;
}

const nav_polygons* nav_baked_library::find(const asset_roots& roots, std::uint64_t fingerprint, std::string* error) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const fs::path& folder : roots.folders("assets/nav")) {
    // With the error code, a root without this folder simply yields no files instead of throwing.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".json") files.push_back(e.path());
  }
  // Directory order is unspecified; sorting makes the chosen file and the error text the same on
  // each run. If two files carry the same fingerprint, the first path wins.
  std::sort(files.begin(), files.end());
  std::string seen;
  for (const fs::path& file : files) {
    const entry& e = read_once(file);
    if (e.mesh && e.mesh->geometry == fingerprint) return &e.mesh->polygons;
    // Notes why this file was passed over, either its own fingerprint and source or its read
    // error, for use if nothing matches.
    seen += "\n  " + (e.mesh ? file.string() + ": baked for geometry " + fingerprint_text(e.mesh->geometry) + " (" +
                                  e.mesh->source + ")"
                            : e.error);
  }
  if (error) {
    // An empty list means there were no candidates at all, which needs different advice from files
    // that exist but do not fit.
    if (seen.empty())
      *error = "no baked mesh under assets/nav/ in " + roots.describe() + " (tools/web.sh bakes them)";
    else
      *error = "no baked mesh is for this geometry (" + fingerprint_text(fingerprint) +
               "): the baked files are stale or broken, bake them again (tools/web.sh):" + seen;
  }
  return nullptr;
}

}  // namespace engine
