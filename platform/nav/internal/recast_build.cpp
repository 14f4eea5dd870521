// Building the surface: Recast voxelises the walkable triangles, keeps room for the agent
// (height, climb, a margin of its radius from every edge) and traces polygons, which Detour
// then takes as one tile.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <malloc.h>

#include <cmath>
#include <memory>

#include "platform/nav/internal/detour_mesh.h"

namespace tolvan {

namespace {

template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* x) : p(x) {}
  ~Owned() { Free(p); }
  T& operator*() const { return *p; }
  T* operator->() const { return p; }
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::unique_ptr<NavMesh> Build(const NavGeometry& g, const NavSettings& s, std::string& error) {
  const int nv = static_cast<int>(g.vertices.size()), nt = static_cast<int>(g.triangles.size() / 3);
  if (nt == 0 || g.triangles.size() % 3 != 0) {
    error = "the geometry needs whole triangles";
    return nullptr;
  }
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || !(s.agentRadius >= 0) ||
      !(s.agentClimb >= 0)) {
    error = "the cell sizes and the agent's height must be positive";
    return nullptr;
  }
  std::vector<float> verts;
  verts.reserve(g.vertices.size() * 3);
  for (Vec3 v : g.vertices) {
    if (!Finite(v)) {
      error = "a vertex is not a finite point";
      return nullptr;
    }
    verts.insert(verts.end(), {v.x, v.y, v.z});
  }
  // Every triangle given is walkable ground: turn those wound the other way face up, as
  // Recast reads the winding to tell floors from ceilings.
  std::vector<int> tris(g.triangles);
  for (int t = 0; t < nt; ++t) {
    int* i = &tris[t * 3];
    for (int k = 0; k < 3; ++k)
      if (i[k] < 0 || i[k] >= nv) {
        error = "triangle " + std::to_string(t) + " names a vertex that is not there";
        return nullptr;
      }
    Vec3 a = g.vertices[i[0]], b = g.vertices[i[1]], c = g.vertices[i[2]];
    Vec3 e0 = b - a, e1 = c - a;
    float ny = e0.z * e1.x - e0.x * e1.z;  // the normal's up part, in Recast's winding
    if (ny < 0) std::swap(i[1], i[2]);
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlopeDeg;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 16'000'000) {
    error = "the geometry is too large for its cell size";
    return nullptr;
  }

  rcContext ctx(false);
  Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
  std::vector<unsigned char> areas(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  bool ok = hf.p && chf.p && contours.p && poly.p && detail.p &&
            rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
            rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf, cfg.walkableClimb);
  if (ok) {
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    // The heightfield is the build's largest buffer and nothing after needs it: freed
    // here, it is not held beside the later stages at the load's peak.
    rcFreeHeightField(hf.p);
    hf.p = nullptr;
    ok = ok && rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
         rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
         rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
         rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly) &&
         rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
  }
  if (!ok) {
    error = "the surface could not be built";
    return nullptr;
  }
  if (poly->npolys == 0) {
    error = "nothing is walkable for an agent of this size";
    return nullptr;
  }
  if (poly->nverts >= 0xffff) {
    error = "the surface has too many vertices for one tile";
    return nullptr;
  }
  for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "Detour could not take the surface";
    return nullptr;
  }
  auto mesh = std::make_unique<DetourMesh>();
  if (!mesh->Init(data, size, error)) return nullptr;
  return mesh;
}

}  // namespace

std::unique_ptr<NavMesh> BuildNavMesh(const NavGeometry& g, const NavSettings& s, std::string& error) {
  std::unique_ptr<NavMesh> mesh = Build(g, s, error);
#ifdef __GLIBC__
  // The build's many small span pools are freed under the heap's top, where the
  // allocator keeps them: handed back, a district's build does not stay resident.
  malloc_trim(0);
#endif
  return mesh;
}

}  // namespace tolvan
