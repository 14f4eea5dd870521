/*
 * Owns a Detour tile mesh and answers path and nearest-point queries on it. Init comes first, as
 * it creates the mesh and query the other methods use; tiles are then added one by one. Both kinds
 * of query snap their points to a polygon, and they share one query object.
 */
#include "platform/nav/internal/detour_mesh.h"

#include <DetourStatus.h>

namespace tolvan {

bool DetourMesh::Init(const dtNavMeshParams& params, std::string& error) {
  mesh_ = dtAllocNavMesh();
  if (!mesh_ || dtStatusFailed(mesh_->init(&params))) {
    error = "the navigation data was refused";
    return false;
  }
  // Paths cross tile edges, which cut polygons: room for a district-long search.
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, 4096))) {
    error = "no memory for the path search";
    return false;
  }
  // A polygon needs at least one flag bit to pass, so those built with flags 0 stay out of the
  // searches.
  filter_.setIncludeFlags(0xffff);
  filter_.setExcludeFlags(0);
  return true;
}

bool DetourMesh::AddTile(unsigned char* data, int size, std::string& error) {
  // With DT_TILE_FREE_DATA an accepted buffer belongs to the mesh, which frees it with the tile.
  if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);  // not taken over by the mesh
    error = "the navigation data was refused";
    return false;
  }
  return true;
}

// Both calls accept null, so an Init that stopped half way is cleaned up here too.
DetourMesh::~DetourMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

NavPath DetourMesh::FindPath(Vec3 from, Vec3 to) const {
  const float reach[3] = {2, 4, 2};
  const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  query_->findNearestPoly(a, reach, &filter_, &startRef, start);
  query_->findNearestPoly(b, reach, &filter_, &endRef, end);
  // A ref stays 0 when no polygon touches the search box, 2 to each side and 4 up or down.
  if (!startRef || !endRef) return {};
  dtPolyRef polys[kMaxPolys];
  int count = 0;
  dtStatus st = query_->findPath(startRef, endRef, start, end, &filter_, polys, &count, kMaxPolys);
  if (dtStatusFailed(st) || count == 0) return {};
  NavPath path;
  // A search cut off at kMaxPolys still succeeds, but its last polygon is not endRef, so it counts
  // as incomplete.
  path.complete = polys[count - 1] == endRef && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  // A partial path ends at the point of its last polygon nearest the destination.
  if (polys[count - 1] != endRef) query_->closestPointOnPoly(polys[count - 1], b, end, nullptr);
  float corners[kMaxPolys * 3];
  int n = 0;
  if (dtStatusFailed(query_->findStraightPath(start, end, polys, count, corners, nullptr, nullptr, &n, kMaxPolys)))
    return {};
  for (int i = 0; i < n; ++i) path.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
  return path;
}

std::optional<Vec3> DetourMesh::NearestPoint(Vec3 p, float reach) const {
  // The box is twice as tall as it is wide: reach 3 looks 3 sideways and 6 up or down.
  const float ext[3] = {reach, reach * 2, reach}, c[3] = {p.x, p.y, p.z};
  dtPolyRef ref = 0;
  float out[3];
  if (dtStatusFailed(query_->findNearestPoly(c, ext, &filter_, &ref, out)) || !ref) return std::nullopt;
  return Vec3{out[0], out[1], out[2]};
}

}  // namespace tolvan
