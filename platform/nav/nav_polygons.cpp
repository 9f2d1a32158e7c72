/*
 * Answers nearest-point and path queries on a plain list of polygons, without Detour. A path
 * starts by scanning for the polygons nearest to both ends, runs A* across shared edges to get a
 * corridor, and pulls a line tight through that corridor. Bounds and search nodes come from
 * prepare, which must run after the polygons are filled in and again when they change. The search
 * nodes, heap, visit counter and corridor are reused between const calls, so path queries on one
 * object must not overlap.
 */
#include "platform/nav/nav_polygons.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// A* aims a little short of the straight-line distance, so it never overestimates.
constexpr float heuristic_scale = 0.999f;
// Caps how many polygons one search may open, the start included. At the cap the search goes on
// among those already opened.
constexpr int max_search_nodes = 4096;
constexpr std::size_t max_corners = 512;

// Twice the signed area on the ground; y is ignored. With a at the origin, b one unit along +z and
// c one along +x it gives 1, and swapping b and c gives -1. The funnel uses the sign to tell the
// sides of a line apart.
float area2d(vec3 a, vec3 b, vec3 c) {
  const float abx = b.x - a.x, abz = b.z - a.z;
  const float acx = c.x - a.x, acz = c.z - a.z;
  return acx * abz - abx * acz;
}

// Height counts here, so two points above each other stay distinct.
bool same_point(vec3 a, vec3 b) {
  constexpr float near = 1.0f / 16384.0f;
  return glm::dot(a - b, a - b) < near * near;
}

// The squared distance across the ground from p to the segment a-b, and where along it (0..1).
float segment_distance2d(vec3 p, vec3 a, vec3 b, float* t) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float d = dx * dx + dz * dz;
  float u = dx * (p.x - a.x) + dz * (p.z - a.z);
  // A segment with no length on the ground leaves u at 0, so the answer is its first point.
  if (d > 0) u /= d;
  u = std::clamp(u, 0.0f, 1.0f);
  *t = u;
  const float ex = a.x + u * dx - p.x, ez = a.z + u * dz - p.z;
  return ex * ex + ez * ez;
}

// Solves for p's weights on the ground, u towards c and v towards b, both still multiplied by
// denom. With a = (0,0,0), b = (0,0,2), c = (2,2,0) and p at x 1, z 0.5: denom is 4, u is 2, v is
// 1, their sum fits, and the height is 2 * 2 / 4 = 1.
std::optional<float> height_in_triangle(vec3 p, vec3 a, vec3 b, vec3 c) {
  constexpr float eps = 1e-6f;
  const vec3 v0 = c - a, v1 = b - a, v2 = p - a;
  float denom = v0.x * v1.z - v0.z * v1.x;
  // A triangle that is vertical or has next to no area on the ground gives no height.
  if (std::fabs(denom) < eps) return std::nullopt;
  float u = v1.z * v2.x - v1.x * v2.z;
  float v = v0.x * v2.z - v0.z * v2.x;
  // Flipping all three signs makes the test below work for either winding.
  if (denom < 0) {
    denom = -denom;
    u = -u;
    v = -v;
  }
  if (u >= 0 && v >= 0 && u + v <= denom) return a.y + (v0.y * u + v1.y * v) / denom;
  return std::nullopt;
}

std::string at(std::size_t i, const char* field) {
  return "polygons[" + std::to_string(i) + "]." + field;
}

}  // namespace

// Returns the first problem found, or an empty string. It covers the index rules the queries
// depend on without testing them again, so it belongs before prepare, which already reads points
// by index.
std::string nav_polygons::problem() const {
  if (polygons.empty()) return "there are no polygons";
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const nav_polygon& p = polygons[i];
    if (p.vertices.size() < 3) return at(i, "vertices") + ": a polygon needs at least 3";
    // Edge e runs from vertex e to the next one, and its neighbour sits at the same position.
    if (p.neighbours.size() != p.vertices.size())
      return at(i, "neighbours") + ": one per edge is needed (" + std::to_string(p.vertices.size()) + ")";
    for (std::uint32_t v : p.vertices)
      if (v >= points.size())
        return at(i, "vertices") + ": " + std::to_string(v) + " is not a point (there are " +
               std::to_string(points.size()) + ")";
    // -1 stands for an edge with nothing behind it.
    for (std::int32_t n : p.neighbours)
      if (n < -1 || n >= static_cast<std::int32_t>(polygons.size()) || n == static_cast<std::int32_t>(i))
        return at(i, "neighbours") + ": " + std::to_string(n) + " is not another polygon (there are " +
               std::to_string(polygons.size()) + ")";
    if (p.surface.empty() || p.surface.size() % 3 != 0)
      return at(i, "surface") + ": triangles of three points are needed";
  }
  for (const vec3& v : points)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "points: a coordinate is not a number";
  return {};
}

void nav_polygons::prepare() {
  bounds_.assign(polygons.size(), {});
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    // Starts inside out, so the first point sets both corners of the box.
    bounds b{vec3(std::numeric_limits<float>::max()), vec3(-std::numeric_limits<float>::max())};
    for (std::uint32_t v : polygons[i].vertices) {
      b.lo = glm::min(b.lo, points[v]);
      b.hi = glm::max(b.hi, points[v]);
    }
    // Height detail can rise above or dip below the polygon's corners, and nearest_polygon rejects
    // by height too.
    for (const vec3& v : polygons[i].surface) {
      b.lo = glm::min(b.lo, v);
      b.hi = glm::max(b.hi, v);
    }
    bounds_[i] = b;
  }
  nodes_.assign(polygons.size(), {});
}

// ---------------------------------------------------------------- points on the mesh

std::optional<float> nav_polygons::height_at(int poly, vec3 p) const {
  const nav_polygon& g = polygons[static_cast<std::size_t>(poly)];
  // Counts the edges crossed by a ray from p towards +x; an odd count means inside.
  bool inside = false;
  const std::size_t n = g.vertices.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const vec3 vi = points[g.vertices[i]], vj = points[g.vertices[j]];
    // Comparing both ends with the same strict test counts a shared corner once. It also skips
    // edges of constant z, which would divide by zero.
    if ((vi.z > p.z) != (vj.z > p.z) && p.x < (vj.x - vi.x) * (p.z - vi.z) / (vj.z - vi.z) + vi.x)
      inside = !inside;
  }
  if (!inside) return std::nullopt;
  for (std::size_t t = 0; t + 2 < g.surface.size(); t += 3)
    if (auto h = height_in_triangle(p, g.surface[t], g.surface[t + 1], g.surface[t + 2])) return h;
  // Inside, yet in no triangle (a sliver of one): the nearest triangle edge's height.
  return closest_on_polygon(poly, p).y;
}

// Compares distances on the ground, then takes the height along the winning edge. Inner triangle
// edges are tried as well, which gives height_at a nearby height for a point inside the outline.
vec3 nav_polygons::closest_on_polygon(int poly, vec3 p) const {
  const nav_polygon& g = polygons[static_cast<std::size_t>(poly)];
  float best = std::numeric_limits<float>::max();
  vec3 closest = p;
  for (std::size_t t = 0; t + 2 < g.surface.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      const vec3 a = g.surface[t + e], b = g.surface[t + (e + 1) % 3];
      float u = 0;
      const float d = segment_distance2d(p, a, b, &u);
      if (d < best) {
        best = d;
        closest = a + (b - a) * u;
      }
    }
  return closest;
}

// Scans all polygons, using their boxes to skip the distant ones. On equal distance the lower
// index wins, because a later polygon must be strictly nearer.
nav_polygons::nearest nav_polygons::nearest_polygon(vec3 p, vec3 extents) const {
  nearest found;
  if (bounds_.size() != polygons.size()) return found;  // not prepared: nothing to stand on
  float best = std::numeric_limits<float>::max();
  const vec3 lo = p - extents, hi = p + extents;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    const bounds& b = bounds_[i];
    if (b.lo.x > hi.x || b.hi.x < lo.x || b.lo.y > hi.y || b.hi.y < lo.y || b.lo.z > hi.z || b.hi.z < lo.z) continue;
    const int poly = static_cast<int>(i);
    vec3 point;
    float d = 0;
    if (auto h = height_at(poly, p)) {
      // Standing over a polygon within a step of it counts as on it.
      point = {p.x, *h, p.z};
      // With climb 0.4, a point 0.3 above the surface scores 0 and one 1.0 above scores 0.6
      // squared, 0.36. The absolute value treats a point below the surface alike.
      const float above = std::fabs(p.y - *h) - climb;
      d = above > 0 ? above * above : 0;
    } else {
      point = closest_on_polygon(poly, p);
      // Off to the side, the full distance counts, height included, with no allowance for the
      // climb.
      d = glm::dot(p - point, p - point);
    }
    if (d < best) {
      best = d;
      found = {poly, point};
    }
  }
  return found;
}

std::optional<vec3> nav_polygons::nearest_point(vec3 p, vec3 extents) const {
  const nearest n = nearest_polygon(p, extents);
  if (n.polygon < 0) return std::nullopt;
  return n.point;
}

// ---------------------------------------------------------------- search

int nav_polygons::edge_to(int from, int to) const {
  const auto& ns = polygons[static_cast<std::size_t>(from)].neighbours;
  for (std::size_t e = 0; e < ns.size(); ++e)
    if (ns[e] == to) return static_cast<int>(e);
  return -1;
}

// The two polygons must be neighbours, since a missing edge gives -1, which is no valid index.
// Callers take the pairs from neighbour lists or from a corridor built on them. The modulo closes
// the outline: the last edge ends at vertex 0.
void nav_polygons::portal(int from, int to, vec3* left, vec3* right) const {
  const nav_polygon& g = polygons[static_cast<std::size_t>(from)];
  const auto e = static_cast<std::size_t>(edge_to(from, to));
  *left = points[g.vertices[e]];
  *right = points[g.vertices[(e + 1) % g.vertices.size()]];
}

// A* from start to end. It returns whether end was reached; if not, the corridor leads to the
// opened polygon with the smallest estimate to the goal. It always holds at least the start.
bool nav_polygons::search(int start, int end, vec3 from, vec3 to, std::vector<int>* corridor) const {
  // A node belongs to this search when its stamp equals the counter, which saves clearing them all
  // each time. When the counter wraps to 0 the stamps are reset, as old ones could match again.
  if (++visit_ == 0) {
    for (node& n : nodes_) n.visit = 0;
    visit_ = 1;
  }
  auto touch = [&](int i) -> node& {
    node& n = nodes_[static_cast<std::size_t>(i)];
    if (n.visit != visit_) n = node{{}, 0, 0, -1, visit_, false, false};
    return n;
  };
  // The open list is a heap of (total, polygon) smallest first; an entry whose total is no
  // longer its polygon's is stale and skipped.
  const auto later = [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first > b.first; };
  heap_.clear();
  node& first = touch(start);
  first.pos = from;
  first.total = glm::distance(from, to) * heuristic_scale;
  first.open = true;
  heap_.emplace_back(first.total, start);
  int best = start;
  float best_heuristic = first.total;
  int opened = 1;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    const auto [total, current] = heap_.back();
    heap_.pop_back();
    node& c = nodes_[static_cast<std::size_t>(current)];
    // A cheaper route pushes a second entry instead of changing the first. If a polygon was queued
    // at 9 and then at 7, the entry of 9 no longer matches when it comes up.
    if (!c.open || total != c.total) continue;
    c.open = false;
    c.closed = true;
    if (current == end) {
      best = end;
      break;
    }
    const auto& ns = polygons[static_cast<std::size_t>(current)].neighbours;
    for (std::int32_t next : ns) {
      if (next < 0 || next == c.parent) continue;
      // Must be read before touch, which stamps the node as visited.
      const bool fresh = nodes_[static_cast<std::size_t>(next)].visit != visit_;
      if (fresh && opened >= max_search_nodes) continue;
      node& n = touch(next);
      if (fresh) {
        ++opened;
        vec3 left, right;
        portal(current, next, &left, &right);
        // The midpoint of the edge first used to enter stays the node's position, even if a
        // cheaper parent is found later.
        n.pos = (left + right) * 0.5f;
      }
      float cost = c.cost + glm::distance(c.pos, n.pos);
      float heuristic = 0;
      // The last leg is added as real cost and the estimate is 0, so the end polygon competes by
      // its full path length.
      if (next == end)
        cost += glm::distance(n.pos, to);
      else
        heuristic = glm::distance(n.pos, to) * heuristic_scale;
      const float sum = cost + heuristic;
      // A closed polygon is opened again when the new total is lower.
      if (!fresh && (n.open || n.closed) && sum >= n.total) continue;
      n.parent = current;
      n.cost = cost;
      n.total = sum;
      n.closed = false;
      n.open = true;
      heap_.emplace_back(sum, next);
      std::push_heap(heap_.begin(), heap_.end(), later);
      // Remembers the fallback target in case the end is never reached.
      if (heuristic < best_heuristic) {
        best_heuristic = heuristic;
        best = next;
      }
    }
  }
  corridor->clear();
  // The parent chain runs backwards and stops at the start, whose parent is -1.
  for (int p = best; p >= 0; p = nodes_[static_cast<std::size_t>(p)].parent) corridor->push_back(p);
  std::reverse(corridor->begin(), corridor->end());
  return best == end;
}

// Funnel walk: from the apex, the left and right sides narrow at each shared edge, and when one
// crosses the other a corner is fixed there. Corners mark turns on the ground, so a change of
// height between two of them adds none.
void nav_polygons::pull_string(vec3 from, vec3 to, const std::vector<int>& corridor, std::vector<vec3>* out) const {
  // Skips a repeat of the last point and returns true once the list is full, which ends the walk.
  auto append = [&](vec3 p) {
    if (out->empty() || !same_point(out->back(), p)) out->push_back(p);
    return out->size() >= max_corners;
  };
  append(from);
  vec3 apex = from, left_side = from, right_side = from;
  int apex_index = 0, left_index = 0, right_index = 0;
  const int n = static_cast<int>(corridor.size());
  for (int i = 0; i < n; ++i) {
    vec3 left, right;
    if (i + 1 < n) {
      portal(corridor[static_cast<std::size_t>(i)], corridor[static_cast<std::size_t>(i) + 1], &left, &right);
      float t = 0;
      // Starting on the first edge itself: the funnel opens from the next one.
      if (i == 0 && segment_distance2d(apex, left, right, &t) < 0.001f * 0.001f) continue;
    } else {
      // The last round uses the goal as an edge of no width, forcing any remaining corner to show.
      left = right = to;
    }
    if (area2d(apex, right_side, right) <= 0) {
      // A side still at the apex has no direction yet, so it takes the new point without a
      // crossing test.
      if (same_point(apex, right_side) || area2d(apex, left_side, right) > 0) {
        right_side = right;
        right_index = i;
      } else {
        apex = left_side;
        apex_index = left_index;
        if (append(apex)) return;
        left_side = right_side = apex;
        left_index = right_index = apex_index;
        // Restarts from the edge where the corner lies; the loop's increment moves on to the one
        // after it. Later edges are walked again from the new apex.
        i = apex_index;
        continue;
      }
    }
    // The mirror image of the right side, with the signs reversed.
    if (area2d(apex, left_side, left) >= 0) {
      if (same_point(apex, left_side) || area2d(apex, right_side, left) < 0) {
        left_side = left;
        left_index = i;
      } else {
        apex = right_side;
        apex_index = right_index;
        if (append(apex)) return;
        left_side = right_side = apex;
        left_index = right_index = apex_index;
        i = apex_index;
        continue;
      }
    }
  }
  append(to);
}

nav_path nav_polygons::find_path(vec3 from, vec3 to, vec3 extents) const {
  nav_path out;
  const nearest start = nearest_polygon(from, extents);
  const nearest end = nearest_polygon(to, extents);
  if (start.polygon < 0 || end.polygon < 0) return out;
  const bool complete = search(start.polygon, end.polygon, start.point, end.point, &corridor_);
  vec3 goal = end.point;
  if (!complete) {
    // For an unreached goal, x and z are kept if the last polygon lies over or under it, and its
    // height is used. Otherwise the path ends at the nearest point on that polygon's edges.
    const int last = corridor_.back();
    if (auto h = height_at(last, goal))
      goal.y = *h;
    else
      goal = closest_on_polygon(last, goal);
  }
  pull_string(start.point, goal, corridor_, &out.corners);
  out.status = complete ? nav_path_status::complete : nav_path_status::partial;
  return out;
}

}  // namespace engine
