// Building the surface: Recast voxelises the walkable triangles, keeps room for the agent
// (height, climb, a margin of its radius from every edge) and traces polygons. It does so
// square tile by square tile, so the working set is one tile's, not the whole map's; Detour
// joins the tiles at their shared edges.
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <malloc.h>

#include <algorithm>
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

// A tile's side in cells: small enough that its buffers are a few hundred kilobytes, large
// enough that the border each tile rasterises twice stays a small part of it.
constexpr int kTileCells = 128;

struct Input {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<float> triMinX, triMaxX, triMinZ, triMaxZ;  // each triangle's extent, to pick a tile's
};

enum class TileResult { Built, Empty, Failed, TooManyVertices };

// Builds tile (tx, ty) of `base` (the whole map's config); `data` is null when the tile
// holds nothing walkable.
TileResult BuildTile(rcContext& ctx, const Input& in, const rcConfig& base, const NavSettings& s, int tx, int ty,
                     unsigned char*& data, int& size) {
  data = nullptr;
  size = 0;
  rcConfig cfg = base;
  cfg.tileSize = kTileCells;
  cfg.borderSize = cfg.walkableRadius + 3;  // the margin the erosion and regions need past the edge
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  const float side = cfg.tileSize * cfg.cs, pad = cfg.borderSize * cfg.cs;
  cfg.bmin[0] = base.bmin[0] + tx * side - pad;
  cfg.bmin[2] = base.bmin[2] + ty * side - pad;
  cfg.bmax[0] = base.bmin[0] + (tx + 1) * side + pad;
  cfg.bmax[2] = base.bmin[2] + (ty + 1) * side + pad;

  std::vector<int> tris;
  std::vector<unsigned char> areas;
  const int nt = static_cast<int>(in.areas.size());
  for (int t = 0; t < nt; ++t) {
    if (in.triMaxX[t] < cfg.bmin[0] || in.triMinX[t] > cfg.bmax[0] || in.triMaxZ[t] < cfg.bmin[2] ||
        in.triMinZ[t] > cfg.bmax[2])
      continue;
    tris.insert(tris.end(), in.tris.begin() + t * 3, in.tris.begin() + t * 3 + 3);
    areas.push_back(in.areas[t]);
  }
  if (areas.empty()) return TileResult::Empty;
  const int nv = static_cast<int>(in.verts.size() / 3), ntile = static_cast<int>(areas.size());

  Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  bool ok = hf.p && chf.p && contours.p && poly.p && detail.p &&
            rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
            rcRasterizeTriangles(&ctx, in.verts.data(), nv, tris.data(), areas.data(), ntile, *hf, cfg.walkableClimb);
  if (!ok) return TileResult::Failed;
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
  // Nothing after needs the heightfield: freed here, it is not held beside the later stages.
  rcFreeHeightField(hf.p);
  hf.p = nullptr;
  if (!ok) return TileResult::Failed;
  if (chf->spanCount == 0) return TileResult::Empty;
  ok = rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
       rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) &&
       rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours);
  if (!ok) return TileResult::Failed;
  if (contours->nconts == 0) return TileResult::Empty;
  ok = rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly) &&
       rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
  if (!ok) return TileResult::Failed;
  if (poly->npolys == 0) return TileResult::Empty;
  if (poly->nverts >= 0xffff) return TileResult::TooManyVertices;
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
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  return dtCreateNavMeshData(&params, &data, &size) ? TileResult::Built : TileResult::Failed;
}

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
  Input in;
  in.verts.reserve(g.vertices.size() * 3);
  for (Vec3 v : g.vertices) {
    if (!Finite(v)) {
      error = "a vertex is not a finite point";
      return nullptr;
    }
    in.verts.insert(in.verts.end(), {v.x, v.y, v.z});
  }
  // Every triangle given is walkable ground: turn those wound the other way face up, as
  // Recast reads the winding to tell floors from ceilings.
  in.tris = g.triangles;
  for (int t = 0; t < nt; ++t) {
    int* i = &in.tris[t * 3];
    for (int k = 0; k < 3; ++k)
      if (i[k] < 0 || i[k] >= nv) {
        error = "triangle " + std::to_string(t) + " names a vertex that is not there";
        return nullptr;
      }
    Vec3 a = g.vertices[i[0]], b = g.vertices[i[1]], c = g.vertices[i[2]];
    Vec3 e0 = b - a, e1 = c - a;
    float ny = e0.z * e1.x - e0.x * e1.z;  // the normal's up part, in Recast's winding
    if (ny < 0) std::swap(i[1], i[2]);
    in.triMinX.push_back(std::min({a.x, b.x, c.x}));
    in.triMaxX.push_back(std::max({a.x, b.x, c.x}));
    in.triMinZ.push_back(std::min({a.z, b.z, c.z}));
    in.triMaxZ.push_back(std::max({a.z, b.z, c.z}));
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
  rcCalcBounds(in.verts.data(), nv, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 16'000'000) {
    error = "the geometry is too large for its cell size";
    return nullptr;
  }
  rcContext ctx(false);
  in.areas.assign(nt, 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nv, in.tris.data(), nt, in.areas.data());

  const int tilesX = (cfg.width + kTileCells - 1) / kTileCells, tilesY = (cfg.height + kTileCells - 1) / kTileCells;
  // A polygon's reference holds its tile and its index in 22 bits between them.
  const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tilesX * tilesY))));
  dtNavMeshParams meshParams{};
  rcVcopy(meshParams.orig, cfg.bmin);
  meshParams.tileWidth = kTileCells * cfg.cs;
  meshParams.tileHeight = kTileCells * cfg.cs;
  meshParams.maxTiles = tilesX * tilesY;
  meshParams.maxPolys = 1 << (22 - tileBits);
  auto mesh = std::make_unique<DetourMesh>();
  if (!mesh->Init(meshParams, error)) return nullptr;

  int built = 0;
  for (int ty = 0; ty < tilesY; ++ty)
    for (int tx = 0; tx < tilesX; ++tx) {
      unsigned char* data = nullptr;
      int size = 0;
      switch (BuildTile(ctx, in, cfg, s, tx, ty, data, size)) {
        case TileResult::Empty:
          continue;
        case TileResult::Failed:
          error = "the surface could not be built";
          return nullptr;
        case TileResult::TooManyVertices:
          error = "the surface has too many vertices for one tile";
          return nullptr;
        case TileResult::Built:
          break;
      }
      if (!mesh->AddTile(data, size, error)) return nullptr;
      ++built;
    }
  if (built == 0) {
    error = "nothing is walkable for an agent of this size";
    return nullptr;
  }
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
