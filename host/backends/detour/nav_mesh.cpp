// NavMesh over Recast (building, one tile) and Detour (queries). Recast works in cells: the agent's
// height, climb and radius are turned from world units into cells here (height and radius rounded
// up, climb down, so the agent never fits where it would not), while Detour's create parameters
// take world units again.
#include "host/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "host/nav/nav_geometry.h"

namespace host {

namespace {

// The one polygon flag in use: Build sets it on walkable polygons, and the query filter accepts
// only polygons that carry it.
constexpr unsigned short kWalkFlag = 1;

// Holds one Recast object and frees it at scope end, so each early return in Build also releases
// what the earlier steps made. The allocators may return null, so p has to be tested before it is
// dereferenced.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p = nullptr;
  Owned() = default;
  explicit Owned(T* q) : p(q) {}
  ~Owned() {
    if (p != nullptr) Free(p);
  }
  // A copy would free the same object twice.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

// `step` completes the sentence "Recast could not ...", so callers pass a bare verb phrase. Build
// also uses it for its Detour steps.
Status BuildFailed(std::string_view step) {
  return Status::Fail("nav.build_failed", fmt::format("nav.build_failed: Recast could not {}", step));
}

}  // namespace

// The Detour objects of one build. mesh and query are set together at the end of a successful
// Build and cleared together, so testing one of them is enough.
struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int polygons = 0;
  // Scratch for one query, sized once.
  std::array<dtPolyRef, NavMesh::kMaxSearchPolygons> polys{};
  // Three floats per corner: x, y, z.
  std::array<float, NavMeshPath::kMaxCorners * 3> straight{};

  Impl() {
    // Detour passes a polygon that shares an include flag and has no exclude flag.
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
  }
  ~Impl() { Clear(); }
  void Clear() {
    // The query points into the mesh, so it goes first. Both free functions accept null, which
    // makes Clear harmless on an empty Impl.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    polygons = 0;
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// Also false after a successful Build that found nothing walkable.
bool NavMesh::built() const { return impl_->query != nullptr; }
int NavMesh::polygonCount() const { return impl_->polygons; }

// Half extents of the box in which a point is matched to a polygon. With radius 0.5 and cell size
// 0.25, h is 1.0 + 0.5 = 1.5, so the box is 3 units wide, and it reaches one agent height up and
// down.
Vector3 NavMesh::searchExtents() const {
  const float h = 2.0f * settings_.agentRadius + 2.0f * settings_.cellSize;
  return {h, settings_.agentHeight, h};
}

// Replaces the mesh. The old one is dropped before anything is checked, so a failure leaves no
// mesh at all. Ok does not promise a mesh either: ground without walkable polygons returns Ok with
// built() still false.
Status NavMesh::Build(const NavGeometry& geometry, const NavBuildSettings& settings) {
  impl_->Clear();
  settings_ = settings;
  if (Status s = settings.Validate(); !s) return s;
  if (geometry.triangleCount() > NavGeometry::kMaxTriangles ||
      geometry.vertices.size() > NavGeometry::kMaxTriangles * 3) {
    return Status::Fail("nav.too_much_geometry", fmt::format("nav.too_much_geometry: {} triangles, at most {}",
                                                             geometry.triangleCount(), NavGeometry::kMaxTriangles));
  }
  // Recast indexes the vertex array without checking, so a bad index has to be caught here.
  for (int index : geometry.triangles) {
    if (index < 0 || static_cast<std::size_t>(index) >= geometry.vertices.size()) {
      return Status::Fail("nav.build_failed", "nav.build_failed: a triangle names a vertex that does not exist");
    }
  }

  // Zeroed, so the border and tile sizes stay 0: the whole volume becomes a single tile.
  rcConfig cfg{};
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // For example, height 2.0 in cells of 0.3 gives 6.67, so 7 cells; climb 0.4 gives 1.33, so 1
  // cell; radius 0.5 in cells of 0.2 gives 2.5, so 3 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  // 12 world units in cells: 48 at a cell size of 0.25.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas count cells, not world units: 64 cells at a cell size of 0.25 are 4 square units.
  // Isolated regions below this are dropped, and regions below the merge size are joined to a
  // neighbour where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour's own limit per polygon; a larger value would make dtCreateNavMeshData fail.
  cfg.maxVertsPerPoly = 6;
  // Both detail values are in world units, unlike the cell counts above.
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;
  const Vector3 lo = settings.center - settings.size * 0.5f;
  const Vector3 hi = settings.center + settings.size * 0.5f;
  cfg.bmin[0] = lo.x, cfg.bmin[1] = lo.y, cfg.bmin[2] = lo.z;
  cfg.bmax[0] = hi.x, cfg.bmax[1] = hi.y, cfg.bmax[2] = hi.z;
  // width counts cells along x and height counts cells along z: 20 units at a cell size of 0.25
  // make 80.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // false turns off Recast's logging and timers.
  rcContext ctx(false);
  const auto* verts = reinterpret_cast<const float*>(geometry.vertices.data());
  // The cast above reads the vertices as one packed float array, which holds only while Vector3 is
  // exactly three floats.
  static_assert(sizeof(Vector3) == 3 * sizeof(float));
  const int nv = static_cast<int>(geometry.vertices.size());
  const int nt = static_cast<int>(geometry.triangleCount());

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (solid.p == nullptr ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return BuildFailed("make its height field");
  }
  if (nt > 0) {
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
    // Marks only triangles within the slope limit. Steeper ones keep area 0, which is not
    // walkable, but are still rasterised and so block the way.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, geometry.triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, geometry.triangles.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb)) {
      return BuildFailed("rasterise the triangles");
    }
  }
  // The order matters: this filter makes low obstacles such as kerbs walkable again and would undo
  // part of the ledge filter's work if it ran after it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (chf.p == nullptr || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    return BuildFailed("compact its height field");
  }
  // Pulls the area back from walls and edges by the agent's radius, so a path for the agent's
  // centre keeps its body clear of them.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return BuildFailed("erode the walkable area");
  // rcBuildRegions grows its regions from this field, so it has to exist first.
  if (!rcBuildDistanceField(&ctx, *chf)) return BuildFailed("build the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return BuildFailed("build regions");
  Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (cset.p == nullptr ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset, RC_CONTOUR_TESS_WALL_EDGES)) {
    return BuildFailed("trace contours");
  }
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (pmesh.p == nullptr || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    return BuildFailed("build polygons");
  }
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (dmesh.p == nullptr ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    return BuildFailed("build the detail mesh");
  }
  if (pmesh->npolys == 0) return Status::Ok();  // nothing walkable: an empty, built-nothing mesh
  // Vertex indices are 16 bits wide and 0xffff is reserved.
  if (pmesh->nverts >= 0xffff) return BuildFailed("keep the vertex count below 65535");
  // Recast leaves the flags at 0, and the query filter would then reject every polygon.
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  // The polygon vertices are stored in cells relative to the polygon mesh's own bounds, so these
  // bounds must go along with them.
  std::memcpy(params.bmin, pmesh->bmin, sizeof(params.bmin));
  std::memcpy(params.bmax, pmesh->bmax, sizeof(params.bmax));
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  // The tree lets the nearest-polygon search skip polygons far from the query box.
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return BuildFailed("pack the Detour data");
  dtNavMesh* mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA a successful init hands `data` to the mesh, which frees it together
  // with itself.
  if (mesh == nullptr || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // init did not take it
    dtFreeNavMesh(mesh);
    return BuildFailed("start the Detour mesh");
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (query == nullptr || dtStatusFailed(query->init(mesh, kMaxSearchPolygons))) {
    dtFreeNavMeshQuery(query);
    // The mesh owns `data` by now, so freeing the mesh is enough; a dtFree here would free it
    // twice.
    dtFreeNavMesh(mesh);
    return BuildFailed("start the Detour query");
  }
  // Published only after every step has succeeded, so no half-made mesh can be queried.
  impl_->mesh = mesh;
  impl_->query = query;
  impl_->polygons = pmesh->npolys;
  return Status::Ok();
}

// Finds the nearest mesh point within searchExtents. Detour reports success with a zero ref when
// the box holds no polygon, so both are tested. On false, onMesh is left untouched.
bool NavMesh::SamplePosition(const Vector3& position, Vector3& onMesh) const {
  if (!built()) return false;
  const Vector3 ext = searchExtents();
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(impl_->query->findNearestPoly(&position.x, &ext.x, &impl_->filter, &ref, nearest)) || ref == 0) {
    return false;
  }
  onMesh = {nearest[0], nearest[1], nearest[2]};
  return true;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls a straight
// line through that chain to get the corners. It is const but works in the shared query and
// scratch arrays, so calls on one mesh must not overlap.
bool NavMesh::CalculatePath(const Vector3& start, const Vector3& goal, NavMeshPath& path) const {
  path.ClearCorners();
  if (!built()) return false;
  const Vector3 ext = searchExtents();
  Impl& m = *impl_;
  dtPolyRef startRef = 0;
  dtPolyRef goalRef = 0;
  float s[3];
  float g[3];
  if (dtStatusFailed(m.query->findNearestPoly(&start.x, &ext.x, &m.filter, &startRef, s)) || startRef == 0) {
    return false;
  }
  if (dtStatusFailed(m.query->findNearestPoly(&goal.x, &ext.x, &m.filter, &goalRef, g)) || goalRef == 0) {
    return false;
  }
  int npolys = 0;
  const dtStatus found =
      m.query->findPath(startRef, goalRef, s, g, &m.filter, m.polys.data(), &npolys, kMaxSearchPolygons);
  if (dtStatusFailed(found) || npolys == 0) return false;
  // A partial search returns the chain towards the polygon it found closest to the goal, so the
  // last polygon is then not the goal's.
  const bool complete =
      m.polys[static_cast<std::size_t>(npolys - 1)] == goalRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
  float end[3] = {g[0], g[1], g[2]};
  if (!complete) {
    // The search stopped short: end at the reachable point nearest to the goal.
    if (dtStatusFailed(m.query->closestPointOnPoly(m.polys[static_cast<std::size_t>(npolys - 1)], g, end, nullptr))) {
      return false;
    }
  }
  int ncorners = 0;
  // The corners include both the start and the end. The two null arguments are optional outputs
  // for corner flags and polygons.
  if (dtStatusFailed(m.query->findStraightPath(s, end, m.polys.data(), npolys, m.straight.data(), nullptr, nullptr,
                                               &ncorners, NavMeshPath::kMaxCorners)) ||
      ncorners == 0) {
    return false;
  }
  auto& corners = path.mutableCorners();
  for (int i = 0; i < ncorners; ++i) {
    const float* p = &m.straight[static_cast<std::size_t>(i) * 3];
    corners.push_back({p[0], p[1], p[2]});
  }
  // The mesh's surface follows the ground only to within a cell's height: a start or goal that lies
  // on its polygon (horizontally) is kept as given rather than its mesh copy, so corner 0 is the
  // start and a complete path ends at the goal.
  auto onPolygon = [](const Vector3& given, const float* snapped) {
    // Compares squared distance, so the limit is 0.01 units: offsets of 0.006 and 0.006 give
    // 0.000072 and pass. Height is left out.
    const float dx = given.x - snapped[0];
    const float dz = given.z - snapped[2];
    return dx * dx + dz * dz < 1e-4f;
  };
  if (onPolygon(start, s)) corners.front() = start;
  // With a single corner, back() is also front(), and the goal would overwrite the start.
  if (complete && onPolygon(goal, g) && corners.size() >= 2) corners.back() = goal;
  path.SetStatus(complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial);
  return true;
}

// Writes one loop of corners per polygon, raised by `lift`, up to maxPolygons. Loops already in
// `outlines` are refilled, so repeated calls reuse their memory.
void NavMesh::GetPolygonOutlines(std::vector<std::vector<Vector3>>& outlines, int maxPolygons, float lift) const {
  std::size_t used = 0;
  if (built() && maxPolygons > 0) {
    const dtNavMesh& mesh = *impl_->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
      // Unused tile slots have no header.
      const dtMeshTile* tile = mesh.getTile(t);
      if (tile == nullptr || tile->header == nullptr) continue;
      for (int i = 0; i < tile->header->polyCount && used < static_cast<std::size_t>(maxPolygons); ++i) {
        const dtPoly& poly = tile->polys[i];
        if (used == outlines.size()) outlines.emplace_back();
        auto& loop = outlines[used++];
        loop.clear();
        for (int v = 0; v < poly.vertCount; ++v) {
          const float* p = &tile->verts[poly.verts[v] * 3];
          loop.push_back({p[0], p[1] + lift, p[2]});
        }
      }
    }
  }
  // Drops loops left from an earlier, longer result; without a mesh this empties the list.
  outlines.resize(used);
}

}  // namespace host
