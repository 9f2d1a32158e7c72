/*
 * Turns loose triangles into a Detour navigation mesh and answers nearest-point and path questions
 * on it. The build runs one way: triangles become a voxel grid, then regions, outlines and
 * polygons with height detail, and finally one Detour tile with a query object bound to it. Every
 * failure on the way leaves through the same helper with a null result and a message. The finished
 * tile is also copied into an engine-side polygon list, so a bake can write it without Detour.
 * Path queries write to the query object's node pool even though they are const, so calls on one
 * mesh must not overlap.
 */
#include "platform/nav/nav_mesh.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "platform/nav/nav_baked_file.hpp"
#include "platform/nav/nav_polygons.hpp"

namespace engine {

namespace {

// Ties three places together: the build sets this bit on walkable polygons, the query filter
// demands it, and the copy for a bake keeps polygons that carry it.
constexpr unsigned short walk_flag = 1;
constexpr int max_path_polys = 512;
constexpr int max_corners = 512;
// Size of the query's node pool. A search that uses it up ends with the best route so far, which
// comes out as a partial path.
constexpr int max_search_nodes = 4096;
// A build larger than this many ground cells gets coarser cells instead.
constexpr double max_ground_cells = 4.0e6;

// Makes a C-style free function part of the pointer's type, so the deleter holds no state and each
// early return in the build releases what was allocated.
template <class T, void (*Free)(T*)>
struct freer {
  void operator()(T* p) const { Free(p); }
};
using heightfield_ptr = std::unique_ptr<rcHeightfield, freer<rcHeightfield, rcFreeHeightField>>;
using compact_ptr =
    std::unique_ptr<rcCompactHeightfield, freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using contours_ptr = std::unique_ptr<rcContourSet, freer<rcContourSet, rcFreeContourSet>>;
using poly_mesh_ptr = std::unique_ptr<rcPolyMesh, freer<rcPolyMesh, rcFreePolyMesh>>;
using detail_ptr = std::unique_ptr<rcPolyMeshDetail, freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
using detour_mesh_ptr = std::unique_ptr<dtNavMesh, freer<dtNavMesh, dtFreeNavMesh>>;
using query_ptr = std::unique_ptr<dtNavMeshQuery, freer<dtNavMeshQuery, dtFreeNavMeshQuery>>;

vec3 from(const float* p) { return {p[0], p[1], p[2]}; }

// Stream formatting drops trailing zeros: 0.5 reads "0.5", where std::to_string would give
// "0.500000".
std::string number(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::unique_ptr<nav_mesh> refuse(std::string* error, const std::string& what) {
  if (error) *error = "navigation mesh: " + what;
  return nullptr;
}

// Converts world units to voxels. Height and radius round up and climb rounds down, so rounding
// never makes the agent smaller or a better climber. With the default settings cs is 0.167 and ch
// 0.083: height 2 becomes 24 voxels, radius 0.5 becomes 3 cells, and climb 0.4 is 4.8 voxels, cut
// to 4. Needs at least one vertex.
rcConfig make_config(const nav_geometry& g, const nav_build_settings& s) {
  rcConfig c{};
  rcCalcBounds(&g.vertices[0].x, static_cast<int>(g.vertices.size()), c.bmin, c.bmax);
  // The lower limit also gives a usable cell when the agent radius is 0.
  float cs = s.cell_size > 0 ? s.cell_size : std::max(0.05f, s.agent_radius / 3);
  const double ground = static_cast<double>(c.bmax[0] - c.bmin[0]) * (c.bmax[2] - c.bmin[2]);
  // Applies to an explicit cell size as well. Ground of 1000 x 1000 at 0.167 would need about 36
  // million cells, so cs becomes sqrt(1e6 / 4e6) = 0.5.
  if (ground / (static_cast<double>(cs) * cs) > max_ground_cells)
    cs = static_cast<float>(std::sqrt(ground / max_ground_cells));
  c.cs = cs;
  // A quarter of the climb keeps the rounding of steps fine. The floor of 0.02 keeps ch above zero
  // when max_climb is 0, since the lines below divide by it.
  c.ch = std::max(0.02f, std::min(cs / 2, s.max_climb / 4));
  c.walkableSlopeAngle = s.max_slope;
  c.walkableHeight = static_cast<int>(std::ceil(s.agent_height / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(s.max_climb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / c.cs));
  c.maxEdgeLen = static_cast<int>(12 / c.cs);
  c.maxSimplificationError = 1.3f;
  // Region areas are counted in cells, so their size on the ground grows with cs: an isolated
  // region under 64 cells is dropped, and one under 400 is merged into a neighbour where possible.
  c.minRegionArea = 8 * 8;
  c.mergeRegionArea = 20 * 20;
  c.maxVertsPerPoly = 6;
  c.detailSampleDist = c.cs * 6;
  c.detailSampleMaxError = c.ch;
  // Room above the highest surface for the agent to stand on it.
  c.bmax[1] += s.agent_height;
  rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
  return c;
}

// The tile's walkable polygons as Detour holds them, for a bake: the same points, edges and
// height detail, with the links to unwalkable polygons dropped.
nav_polygons polygons_of(const dtMeshTile& t, float climb) {
  nav_polygons out;
  out.climb = climb;
  const int n = t.header->polyCount;
  // Maps a Detour polygon number to its place among the kept ones, -1 for a dropped one. If
  // polygon 1 of three is unwalkable the map is 0, -1, 1. It must be complete before the second
  // pass, because a neighbour can have a higher number than the polygon naming it.
  std::vector<std::int32_t> index(static_cast<std::size_t>(n), -1);
  for (int i = 0; i < n; ++i)
    if (t.polys[i].flags & walk_flag && t.polys[i].getType() == DT_POLYTYPE_GROUND) {
      index[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(out.polygons.size());
      out.polygons.emplace_back();
    }
  // All points are copied, even those no kept polygon uses, so the vertex indices stay valid
  // unchanged.
  for (int i = 0; i < t.header->vertCount; ++i) out.points.push_back(from(&t.verts[3 * i]));
  for (int i = 0; i < n; ++i) {
    const std::int32_t k = index[static_cast<std::size_t>(i)];
    if (k < 0) continue;
    const dtPoly& p = t.polys[i];
    nav_polygon& g = out.polygons[static_cast<std::size_t>(k)];
    for (int e = 0; e < p.vertCount; ++e) {
      g.vertices.push_back(p.verts[e]);
      const unsigned short nei = p.neis[e];
      // Detour stores a neighbour as its number plus one, with 0 for a border and a high bit for a
      // link to another tile. A value of 3 therefore means polygon 2, which the map may still turn
      // into -1.
      const bool inside = nei != 0 && !(nei & DT_EXT_LINK);
      g.neighbours.push_back(inside ? index[static_cast<std::size_t>(nei - 1)] : -1);
    }
    const dtPolyDetail& d = t.detailMeshes[i];
    for (int j = 0; j < d.triCount; ++j) {
      // A detail triangle takes four bytes: three vertex numbers and one of edge flags, which is
      // skipped here.
      const unsigned char* tri = &t.detailTris[(d.triBase + static_cast<unsigned>(j)) * 4];
      for (int k2 = 0; k2 < 3; ++k2) {
        // Numbers below the corner count mean the polygon's own corners and the rest count on into
        // the detail vertices. In a five-cornered polygon, 7 is detail vertex vertBase + 2.
        const float* v = tri[k2] < p.vertCount ? &t.verts[p.verts[tri[k2]] * 3]
                                               : &t.detailVerts[(d.vertBase + tri[k2] - p.vertCount) * 3];
        g.surface.push_back(from(v));
      }
    }
  }
  // Must come last, since it sizes the bounds and search nodes from the finished polygons.
  out.prepare();
  return out;
}

}  // namespace

// ---------------------------------------------------------------- build

struct nav_mesh::detour {
  // Declared before the query, which keeps a plain pointer to it, so the mesh is destroyed after
  // the query.
  detour_mesh_ptr mesh;
  query_ptr query;
  dtQueryFilter filter;
  nav_polygons polygons;
};

nav_mesh::nav_mesh(std::unique_ptr<detour> d, nav_build_settings s, std::uint64_t fingerprint)
    : d_(std::move(d)), settings_(s), fingerprint_(fingerprint) {}
// Defined here because the header knows the detour struct by name alone, and unique_ptr needs the
// full type to delete it.
nav_mesh::~nav_mesh() = default;

// The stages depend on each other's results and must keep their order. The asset roots are not
// used here, as the mesh is built from the geometry itself.
std::unique_ptr<nav_mesh> nav_mesh::build(const nav_geometry& g, const nav_build_settings& s,
                                          std::string* error, const asset_roots*) {
  if (g.triangle_count() == 0) return refuse(error, "there is no walkable surface");
  if (s.agent_radius < 0 || s.agent_height <= 0 || s.max_climb < 0 || s.max_slope <= 0 ||
      s.max_slope >= 90)
    return refuse(error, "agent radius, height, climb or slope out of range");
  const rcConfig cfg = make_config(g, s);
  rcContext ctx(false);
  const int nv = static_cast<int>(g.vertices.size());
  const int nt = static_cast<int>(g.triangle_count());
  // Reads the vertices as one flat float array, which relies on vec3 being three packed floats.
  const float* verts = &g.vertices[0].x;
  const auto* tris = reinterpret_cast<const int*>(g.triangles.data());

  heightfield_ptr solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return refuse(error, "out of memory for a " + std::to_string(cfg.width) + " x " +
                             std::to_string(cfg.height) + " grid");
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas.data());
  // Runs after the slope test because that test only sets marks; clearing first would be undone.
  // The cleared triangles are still rasterised, so they block as solids.
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (!g.walkable[i]) areas[i] = RC_NULL_AREA;
  if (!rcRasterizeTriangles(&ctx, verts, nv, tris, areas.data(), nt, *solid, cfg.walkableClimb))
    return refuse(error, "the geometry could not be rasterised");
  // This filter can make spans walkable again, such as a kerb within the climb height, so it runs
  // before the two that take away ledges and places without headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  compact_ptr chf(rcAllocCompactHeightfield());
  // Eroding by the radius lets later queries treat the agent as a point that may touch a polygon's
  // edge. It has to precede the distance field, from which the regions are grown.
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return refuse(error, "the walkable area could not be divided into regions");
  // Nothing below reads the voxel grid, so its memory goes before the polygon stages allocate
  // theirs.
  solid.reset();

  contours_ptr contours(rcAllocContourSet());
  poly_mesh_ptr pmesh(rcAllocPolyMesh());
  detail_ptr dmesh(rcAllocPolyMeshDetail());
  if (!contours || !pmesh || !dmesh ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh) ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *dmesh))
    return refuse(error, "the walkable outline could not be turned into polygons");
  if (pmesh->npolys == 0)
    return refuse(error, "nothing is walkable for an agent of radius " + number(s.agent_radius) +
                             " and height " + number(s.agent_height));
  // Vertex numbers are 16 bits wide and 0xffff marks an unused polygon slot.
  if (pmesh->nverts >= 0xffff) return refuse(error, "too many vertices for one mesh");

  // The filter tests flags, not areas, so a polygon left at 0 can never be entered.
  std::vector<unsigned short> flags(static_cast<std::size_t>(pmesh->npolys));
  for (int i = 0; i < pmesh->npolys; ++i)
    flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? walk_flag : 0;
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = flags.data();
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the voxel counts of the same names in cfg.
  p.walkableHeight = s.agent_height;
  p.walkableRadius = s.agent_radius;
  p.walkableClimb = s.max_climb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return refuse(error, "Detour refused the polygons");

  auto d = std::make_unique<detour>();
  d->mesh.reset(dtAllocNavMesh());
  // DT_TILE_FREE_DATA hands the data to the mesh once init succeeds. Until then it belongs to this
  // function, hence the dtFree on failure.
  if (!d->mesh || dtStatusFailed(d->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return refuse(error, "Detour could not take the mesh data");
  }
  d->query.reset(dtAllocNavMeshQuery());
  if (!d->query || dtStatusFailed(d->query->init(d->mesh.get(), max_search_nodes)))
    return refuse(error, "Detour could not start a query");
  d->filter.setIncludeFlags(walk_flag);
  d->filter.setExcludeFlags(0);
  // The const reference selects the public getTile; the non-const overload is private to Detour.
  const dtNavMesh& built = *d->mesh;
  d->polygons = polygons_of(*built.getTile(0), s.max_climb);
  // The constructor is private, so make_unique cannot reach it. The fingerprint is taken from the
  // settings as given, not from the adjusted cell size.
  return std::unique_ptr<nav_mesh>(new nav_mesh(std::move(d), s, nav_fingerprint(g, s)));
}

// ---------------------------------------------------------------- queries

const nav_polygons& nav_mesh::polygons() const { return d_->polygons; }

// Empty tile slots have no header. Flags are not looked at, so this counts every polygon in the
// mesh.
int nav_mesh::polygon_count() const {
  const dtNavMesh& m = *d_->mesh;
  int n = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

// Detour reports success with a reference of 0 when the box holds no polygon, so both are tested.
std::optional<vec3> nav_mesh::nearest_point(vec3 p, vec3 extents) const {
  dtPolyRef ref = 0;
  float at[3];
  if (dtStatusFailed(d_->query->findNearestPoly(&p.x, &extents.x, &d_->filter, &ref, at)) ||
      ref == 0)
    return std::nullopt;
  return from(at);
}

// Finds a corridor of polygons first, then the corners of the straightest line through it. Early
// returns leave the status at none.
nav_path nav_mesh::find_path(vec3 start, vec3 end, vec3 extents) const {
  nav_path out;
  const dtNavMeshQuery& q = *d_->query;
  dtPolyRef start_ref = 0, end_ref = 0;
  float s[3], e[3];
  if (dtStatusFailed(q.findNearestPoly(&start.x, &extents.x, &d_->filter, &start_ref, s)) ||
      !start_ref ||
      dtStatusFailed(q.findNearestPoly(&end.x, &extents.x, &d_->filter, &end_ref, e)) || !end_ref)
    return out;
  std::array<dtPolyRef, max_path_polys> polys{};
  int count = 0;
  const dtStatus found =
      q.findPath(start_ref, end_ref, s, e, &d_->filter, polys.data(), &count, max_path_polys);
  if (dtStatusFailed(found) || count == 0) return out;
  // The second test catches a corridor longer than the buffer: Detour then keeps the first 512
  // polygons and does not call the result partial.
  const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[count - 1] != end_ref;
  // Moves the goal onto the last polygon reached, so the straight path ends inside the corridor.
  if (partial) q.closestPointOnPoly(polys[count - 1], e, e, nullptr);

  std::array<float, 3 * max_corners> corners{};
  std::array<unsigned char, max_corners> corner_flags{};
  std::array<dtPolyRef, max_corners> corner_polys{};
  int n = 0;
  if (dtStatusFailed(q.findStraightPath(s, e, polys.data(), count, corners.data(),
                                        corner_flags.data(), corner_polys.data(), &n,
                                        max_corners)) ||
      n == 0)
    return out;
  for (int i = 0; i < n; ++i)
    out.corners.push_back(from(&corners[static_cast<std::size_t>(3 * i)]));
  out.status = partial ? nav_path_status::partial : nav_path_status::complete;
  return out;
}

}  // namespace engine
