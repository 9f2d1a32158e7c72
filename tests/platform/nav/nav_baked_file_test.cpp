/*
 * Checks the file form of a baked navigation mesh: writing and reading back, refusing damaged
 * files, the fingerprint of the source geometry, and the lookup of a file by that fingerprint.
 * Nearly everything starts from two_squares, a mesh small enough to check by hand. The damage
 * cases write it out, parse the text as JSON, spoil one part and read it again. The lookup test
 * writes real files into a scratch folder and searches them through asset roots. Error texts are
 * compared by content, so changing their wording means changing the expectations here.
 */
#include "platform/nav/nav_baked_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/nav/nav_mesh.hpp"
#include "platform/services/asset_roots.hpp"
#include "platform/store/scratch_folder.hpp"

using engine::nav_baked_mesh;
using engine::vec3;
using nlohmann::json;

namespace {

// Two squares side by side: 0 1 2 3 and 1 4 5 2, sharing the edge 1-2.
nav_baked_mesh two_squares() {
  nav_baked_mesh m;
  // The leading zero matters: the lookup test expects the fingerprint printed as 16 digits,
  // 0123456789abcdef, with nothing dropped.
  m.geometry = 0x0123456789abcdefull;
  m.source = "two squares";
  m.polygons.climb = 0.4f;
  m.polygons.points = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {4, 0, 0}, {4, 0, 2}};
  // Each polygon lists its vertices, its neighbours and its surface triangles. Neighbour i lies
  // across the edge from vertex i to the next one, and -1 means none. The shared edge is second in
  // polygon 0 (1 to 2) and last in polygon 1 (2 back to 1), so the entries there are 1 and 0.
  m.polygons.polygons = {
      {{0, 1, 2, 3}, {-1, 1, -1, -1}, {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 0}, {2, 0, 2}, {0, 0, 2}}},
      {{1, 4, 5, 2}, {-1, -1, -1, 0}, {{2, 0, 0}, {4, 0, 0}, {4, 0, 2}, {2, 0, 0}, {4, 0, 2}, {2, 0, 2}}},
  };
  return m;
}

TEST(NavBakedFile, WrittenAndReadBackTheMeshAnswersTheSame) {
  const nav_baked_mesh m = two_squares();
  std::string error;
  const auto read = engine::read_nav_baked(engine::write_nav_baked(m), "level.json", &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->geometry, m.geometry);
  EXPECT_EQ(read->source, "two squares");
  ASSERT_EQ(read->polygons.polygons.size(), 2u);
  // Both ends lie at z = 1, so the line crosses the shared edge at (2, 0, 1), its middle. The
  // corners are then just the start and the end.
  const auto path = read->polygons.find_path({0.5f, 0, 1}, {3.5f, 0, 1}, {1, 1, 1});
  ASSERT_EQ(path.status, engine::nav_path_status::complete);
  ASSERT_EQ(path.corners.size(), 2u) << "a straight line across the shared edge has no corner";
  EXPECT_FLOAT_EQ(path.corners.back().x, 3.5f);
}

// Each case spoils one part of a good file; the error names the file and the place.
TEST(NavBakedFile, BadFilesAreRefusedNamingThePlace) {
  // Here spoil edits a parsed copy of the good file in place, and expected is a part of the error
  // text, not the whole.
  struct bad_case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* expected;
  };
  // Several cases sit right at a limit to catch a check that is off by one: vertex 6 where the six
  // points are numbered 0 to 5, and neighbour 2 where the polygons are 0 and 1. A polygon naming
  // itself as neighbour is refused although the index is in range.
  const std::vector<bad_case> cases = {
      {"another format", [](json& d) { d["format"] = "mesh"; }, "format: \"trackshot-nav-mesh\" is needed"},
      {"an older version", [](json& d) { d["version"] = 0; }, "version: 0 is not this game's version 1"},
      {"no fingerprint", [](json& d) { d.erase("geometry"); }, "geometry: missing"},
      {"a short fingerprint", [](json& d) { d["geometry"] = "12ab"; }, "geometry: 16 hexadecimal digits"},
      {"no climb", [](json& d) { d.erase("climb"); }, "climb: missing"},
      {"a point of two numbers", [](json& d) { d["points"][3] = {1, 2}; }, "points[3]: [x, y, z] is needed"},
      {"a point not a number", [](json& d) { d["points"][1][2] = "x"; }, "points[1][2]: a number is needed"},
      {"a huge coordinate", [](json& d) { d["points"][0][0] = 1e300; }, "points[0][0]: 1e+300 is out of range"},
      {"a vertex past the points", [](json& d) { d["polygons"][1]["vertices"][2] = 6; },
       "polygons[1].vertices: 6 is not a point (there are 6)"},
      {"a negative vertex", [](json& d) { d["polygons"][0]["vertices"][0] = -1; }, "polygons[0].vertices[0]: -1 is not a point"},
      {"a fractional vertex", [](json& d) { d["polygons"][0]["vertices"][0] = 1.5; },
       "polygons[0].vertices[0]: a whole number is needed"},
      {"a neighbour past the polygons", [](json& d) { d["polygons"][0]["neighbours"][1] = 2; },
       "polygons[0].neighbours: 2 is not another polygon"},
      {"a polygon its own neighbour", [](json& d) { d["polygons"][1]["neighbours"][0] = 1; },
       "polygons[1].neighbours: 1 is not another polygon"},
      {"fewer neighbours than edges", [](json& d) { d["polygons"][0]["neighbours"].erase(0); },
       "polygons[0].neighbours: one per edge is needed (4)"},
      {"a two-sided polygon", [](json& d) { d["polygons"][0]["vertices"] = {0, 1}; d["polygons"][0]["neighbours"] = {-1, -1}; },
       "polygons[0].vertices: a polygon needs at least 3"},
      {"a surface of two points", [](json& d) { d["polygons"][1]["surface"] = {{0, 0, 0}, {1, 0, 0}}; },
       "polygons[1].surface: triangles of three points are needed"},
      {"no polygons", [](json& d) { d["polygons"] = json::array(); }, "there are no polygons"},
      {"polygons not a list", [](json& d) { d["polygons"] = 3; }, "polygons: a list is needed"},
      {"not an object", [](json& d) { d = json::array(); }, "the file is not a JSON object"},
  };
  const json good = json::parse(engine::write_nav_baked(two_squares()));
  for (const bad_case& c : cases) {
    // A fresh copy for each case keeps the damage of one from hiding that of the next.
    json doc = good;
    c.spoil(doc);
    std::string error;
    EXPECT_FALSE(engine::read_nav_baked(doc.dump(), "assets/nav/level_08.json", &error)) << c.what;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // error begins with the file name.
    EXPECT_EQ(error.rfind("assets/nav/level_08.json: ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  const std::string text = engine::write_nav_baked(two_squares());
  // Half of the text leaves its outer object unclosed, so the parser itself fails, before any
  // field is looked at.
  EXPECT_FALSE(engine::read_nav_baked(text.substr(0, text.size() / 2), "half.json", &error));
  EXPECT_EQ(error.rfind("half.json: not JSON", 0), 0u) << error;
}

TEST(NavBakedFile, TheFingerprintFollowsTheGeometryAndTheAgent) {
  engine::nav_geometry g;
  g.add_box(engine::box_corners({0, 0, 0}, {4, 0.2f, 4}), true);
  const engine::nav_build_settings s;
  const auto base = engine::nav_fingerprint(g, s);
  engine::nav_geometry moved;
  moved.add_box(engine::box_corners({0, 0, 0.01f}, {4, 0.2f, 4}), true);
  engine::nav_build_settings wider = s;
  // The agent's size is part of the fingerprint because the same floor gives another mesh for a
  // wider agent.
  wider.agent_radius += 0.1f;
  engine::nav_geometry wall = g;
  // The shape is unchanged and one walkable flag differs, which must be enough to change the
  // fingerprint.
  wall.walkable[0] = false;
  EXPECT_NE(engine::nav_fingerprint(moved, s), base) << "a centimetre's move";
  EXPECT_NE(engine::nav_fingerprint(g, wider), base);
  EXPECT_NE(engine::nav_fingerprint(wall, s), base);
  engine::nav_geometry jitter;
  jitter.add_box(engine::box_corners({0, 0, 1e-6f}, {4, 0.2f, 4}), true);
  // The shift of 0.000001 must vanish while the 0.01 above must not, so the fingerprint has to be
  // taken from coarsened coordinates and not from raw float bits.
  EXPECT_EQ(engine::nav_fingerprint(jitter, s), base) << "float noise below a millimetre";
}

// The web build's lookup: the file baked for the geometry, or an error naming every file seen.
TEST(NavBakedFile, TheLibraryFindsTheMatchingFileAndNamesStaleAndBrokenOnes) {
  trackshot_test::scratch_folder folder;
  const auto nav = folder.path() / "assets" / "nav";
  std::filesystem::create_directories(nav);
  nav_baked_mesh m = two_squares();
  std::ofstream(nav / "level_01.json") << engine::write_nav_baked(m);
  // This file is valid JSON with an old version. It must not stop the search from finding the good
  // file beside it, yet it must be named when nothing matches.
  std::ofstream(nav / "level_08.json") << "{\"format\": \"trackshot-nav-mesh\", \"version\": 0}";
  const engine::asset_roots roots({folder.path()});
  engine::nav_baked_library library;
  std::string error;
  const engine::nav_polygons* found = library.find(roots, m.geometry, &error);
  ASSERT_NE(found, nullptr) << error;
  EXPECT_EQ(found->polygons.size(), 2u);

  // The number 42 is 2a in hexadecimal, which the error pads to 16 digits. It also says of each
  // file why it was passed over: one is for other geometry, the other could not be read.
  EXPECT_EQ(library.find(roots, 42, &error), nullptr);
  EXPECT_NE(error.find("no baked mesh is for this geometry (000000000000002a)"), std::string::npos) << error;
  EXPECT_NE(error.find("level_01.json: baked for geometry 0123456789abcdef (two squares)"), std::string::npos) << error;
  EXPECT_NE(error.find("level_08.json: version: 0 is not this game's version 1"), std::string::npos) << error;

  // A separate library looks under a root that has no files, which gives an error of its own
  // instead of an empty list of candidates.
  engine::nav_baked_library empty;
  EXPECT_EQ(empty.find(engine::asset_roots({folder.path() / "none"}), m.geometry, &error), nullptr);
  EXPECT_NE(error.find("no baked mesh under assets/nav/"), std::string::npos) << error;
}

}  // namespace
