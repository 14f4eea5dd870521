#pragma once
// Navigation: a walkable surface built from triangles, paths across it, and agents that walk
// those paths. The surface is built once (a map's load); finding a path is immediate.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/math.h"

namespace tolvan {

// The walkable triangles of a map, three vertex indices each; their winding does not matter.
struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
};

// The walker the surface is built for: it keeps this far from edges, fits under this
// height, steps up this much and walks slopes up to this steep.
struct NavSettings {
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentClimb = 0.4f;
  float maxSlopeDeg = 45;
  float cellSize = 0.2f;  // the resolution the surface is sampled at
  float cellHeight = 0.1f;
};

struct NavPath {
  std::vector<Vec3> corners;  // from the start to the end point, turns between; empty when none
  // False when the destination cannot be reached: the path then ends at the nearest point it can.
  bool complete = false;
};

// Walkers moved together over one surface, each along its path while steering round the
// others (Detour's crowd). Paths are worked out during the steps, a few a step, so a new
// destination is pending until a step has taken it up. Agents are small numbers, valid
// from Add until Remove.
class NavCrowd {
 public:
  struct Walker {
    float radius = 0.35f;
    float height = 1.8f;
    float speed = 1.4f;         // m/s
    float acceleration = 4.0f;  // m/s²
  };
  virtual ~NavCrowd() = default;
  // -1 when the crowd is full or `at` is not near the surface.
  virtual int Add(Vec3 at, const Walker& w) = 0;
  virtual void Remove(int id) = 0;
  virtual void Update(int id, const Walker& w) = 0;
  // False when the target is not near the surface.
  virtual bool RequestMove(int id, Vec3 target) = 0;
  // Drops the destination: the walker slows to a stand.
  virtual void ResetMove(int id) = 0;
  virtual void Step(float dt) = 0;

  virtual Vec3 Position(int id) const = 0;
  virtual Vec3 Velocity(int id) const = 0;
  virtual bool PathPending(int id) const = 0;
  // Along the path still ahead; 0 without a destination.
  virtual float RemainingDistance(int id) const = 0;
  // Where the walk ends: the target, or the nearest point to it a partial path reaches.
  virtual Vec3 Target(int id) const = 0;
  virtual bool HasTarget(int id) const = 0;
};

class NavMesh {
 public:
  virtual ~NavMesh() = default;
  // A crowd over this surface for up to `maxAgents` walkers no wider than `maxRadius`;
  // null when the surface cannot host one. The crowd must not outlive the surface.
  virtual std::unique_ptr<NavCrowd> MakeCrowd(int /*maxAgents*/, float /*maxRadius*/) const { return nullptr; }
  // A path between the points of the surface nearest `from` and `to`.
  virtual NavPath FindPath(Vec3 from, Vec3 to) const = 0;
  // The point of the surface nearest `p` within `reach` (across; twice that up and down).
  virtual std::optional<Vec3> NearestPoint(Vec3 p, float reach) const = 0;
};

// The surface built with Recast and searched with Detour; null, with the reason in `error`,
// for geometry that holds nothing walkable or is malformed.
std::unique_ptr<NavMesh> BuildNavMesh(const NavGeometry& geometry, const NavSettings& settings, std::string& error);

// For tests: every point is walkable and every path is the straight line.
class StraightLineNavMesh : public NavMesh {
 public:
  NavPath FindPath(Vec3 from, Vec3 to) const override { return {{from, to}, true}; }
  std::optional<Vec3> NearestPoint(Vec3 p, float) const override { return p; }
};

}  // namespace tolvan
