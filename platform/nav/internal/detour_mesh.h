#pragma once
// The built surface as Detour holds it, and the query that searches it.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>

#include "platform/nav/navigation.h"

namespace tolvan {

class DetourMesh : public NavMesh {
 public:
  // An empty mesh of the given tiling; false when Detour will not take it.
  bool Init(const dtNavMeshParams& params, std::string& error);
  // Takes one tile's data made by dtCreateNavMeshData (freed here when refused).
  bool AddTile(unsigned char* data, int size, std::string& error);
  ~DetourMesh() override;

  NavPath FindPath(Vec3 from, Vec3 to) const override;
  std::optional<Vec3> NearestPoint(Vec3 p, float reach) const override;
  std::unique_ptr<NavCrowd> MakeCrowd(int maxAgents, float maxRadius) const override;

  // Longest path searched, in polygons; a longer one ends early, reported as incomplete.
  static constexpr int kMaxPolys = 512;

 private:
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtQueryFilter filter_;
};

}  // namespace tolvan
