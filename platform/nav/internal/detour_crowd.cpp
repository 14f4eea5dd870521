// The crowd of walkers over a Detour surface.
#include <DetourCrowd.h>
#include <DetourStatus.h>

#include <algorithm>
#include <cmath>

#include "platform/nav/internal/detour_mesh.h"

namespace tolvan {

namespace {

class DetourCrowd : public NavCrowd {
 public:
  DetourCrowd(dtNavMesh* mesh, int maxAgents, float maxRadius) {
    crowd_ = dtAllocCrowd();
    if (crowd_ && !crowd_->init(maxAgents, maxRadius, mesh)) {
      dtFreeCrowd(crowd_);
      crowd_ = nullptr;
      return;
    }
    // Walkers at walking pace need only a coarse search of the velocities round them.
    if (crowd_) {
      dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
      p.adaptiveDivs = 5;
      p.adaptiveRings = 2;
      p.adaptiveDepth = 1;
      crowd_->setObstacleAvoidanceParams(0, &p);
    }
  }
  ~DetourCrowd() override { dtFreeCrowd(crowd_); }
  bool ok() const { return crowd_ != nullptr; }

  int Add(Vec3 at, const Walker& w) override {
    dtCrowdAgentParams p = Params(w);
    const float pos[3] = {at.x, at.y, at.z};
    return crowd_->addAgent(pos, &p);
  }
  void Remove(int id) override {
    if (Valid(id)) crowd_->removeAgent(id);
  }
  void Update(int id, const Walker& w) override {
    if (!Valid(id)) return;
    dtCrowdAgentParams p = Params(w);
    crowd_->updateAgentParameters(id, &p);
  }
  bool RequestMove(int id, Vec3 target) override {
    if (!Valid(id)) return false;
    const float pos[3] = {target.x, target.y, target.z};
    dtPolyRef ref = 0;
    float nearest[3];
    crowd_->getNavMeshQuery()->findNearestPoly(pos, crowd_->getQueryHalfExtents(), crowd_->getFilter(0), &ref, nearest);
    if (!ref) return false;
    return crowd_->requestMoveTarget(id, ref, nearest);
  }
  void ResetMove(int id) override {
    if (Valid(id)) crowd_->resetMoveTarget(id);
  }
  void Step(float dt) override {
    if (dt > 0) crowd_->update(dt, nullptr);
  }

  Vec3 Position(int id) const override {
    const dtCrowdAgent* a = Agent(id);
    return a ? Vec3{a->npos[0], a->npos[1], a->npos[2]} : Vec3{};
  }
  Vec3 Velocity(int id) const override {
    const dtCrowdAgent* a = Agent(id);
    return a ? Vec3{a->vel[0], a->vel[1], a->vel[2]} : Vec3{};
  }
  bool PathPending(int id) const override {
    const dtCrowdAgent* a = Agent(id);
    if (!a) return false;
    return a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  }
  bool HasTarget(int id) const override {
    const dtCrowdAgent* a = Agent(id);
    return a && a->targetState != DT_CROWDAGENT_TARGET_NONE && a->targetState != DT_CROWDAGENT_TARGET_FAILED &&
           a->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
  }
  Vec3 Target(int id) const override {
    const dtCrowdAgent* a = Agent(id);
    if (!a) return {};
    // A partial path's corridor ends at the reachable point nearest the target.
    const float* t = a->targetState == DT_CROWDAGENT_TARGET_VALID ? a->corridor.getTarget() : a->targetPos;
    return {t[0], t[1], t[2]};
  }
  float RemainingDistance(int id) const override {
    const dtCrowdAgent* a = Agent(id);
    if (!a || !HasTarget(id)) return 0;
    Vec3 at = Position(id), end = Target(id);
    if (PathPending(id)) return Distance(at, end);
    // The corners ahead, then on to the end when they stop short of it.
    float d = 0;
    Vec3 p = at;
    for (int i = 0; i < a->ncorners; ++i) {
      Vec3 c{a->cornerVerts[i * 3], a->cornerVerts[i * 3 + 1], a->cornerVerts[i * 3 + 2]};
      d += Distance(p, c);
      p = c;
    }
    return d + Distance(p, end);
  }

 private:
  bool Valid(int id) const { return id >= 0 && id < crowd_->getAgentCount() && Agent(id); }
  const dtCrowdAgent* Agent(int id) const {
    if (id < 0 || id >= crowd_->getAgentCount()) return nullptr;
    const dtCrowdAgent* a = crowd_->getAgent(id);
    return a && a->active ? a : nullptr;
  }
  static dtCrowdAgentParams Params(const Walker& w) {
    dtCrowdAgentParams p{};
    p.radius = w.radius;
    p.height = w.height;
    p.maxAcceleration = w.acceleration;
    p.maxSpeed = w.speed;
    p.collisionQueryRange = w.radius * 12;
    p.pathOptimizationRange = w.radius * 30;
    // The push apart is a velocity added to the walk: kept well under a walking pace, so
    // two walkers meeting in a way too narrow to step aside (a zebra crossing) still walk
    // on past each other rather than being held back by it for good.
    p.separationWeight = 0.5f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }
  dtCrowd* crowd_ = nullptr;
};

}  // namespace

std::unique_ptr<NavCrowd> DetourMesh::MakeCrowd(int maxAgents, float maxRadius) const {
  auto c = std::make_unique<DetourCrowd>(mesh_, std::max(maxAgents, 1), std::max(maxRadius, 0.1f));
  if (!c->ok()) return nullptr;
  return c;
}

}  // namespace tolvan
