// Ray queries. Bullet's general ray-versus-convex test loses precision on large boxes
// (a ground slab of a few hundred metres misses rays by centimetres or entirely), so
// boxes and spheres are intersected exactly here; other shapes use Bullet's own test.
#include <cmath>
#include <limits>

#include "platform/physics/internal/physics_impl.h"

namespace tolvan {

using namespace phys;

namespace {

// Collects every object the broadphase offers, in no order of distance, so the caller has to
// compare the hits itself.
struct Candidates : btBroadphaseRayCallback {
  std::vector<const btCollisionObject*> found;
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

struct Hit {
  // Infinity lets the first hit in. The same Hit is passed to shape after shape, and each test
  // writes to it only when its own hit is nearer.
  float t = std::numeric_limits<float>::infinity();  // along the unit direction
  btVector3 normal;
  int child = -1;
};

// Ray from `o` along unit `d` against a box of half extents `h` placed at `x`. A ray
// starting inside does not hit, as with every other shape.
bool RayBox(const btTransform& x, const btVector3& h, const btVector3& o, const btVector3& d, float maxT, Hit& out) {
  // The ray is taken into the box's space, where the faces lie along the axes. The transform does
  // not scale, so distances along the ray stay the same.
  btTransform inv = x.inverse();
  btVector3 lo = inv * o, ld = inv.getBasis() * d;
  float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
    // them, otherwise the pair sets no bound.
    if (std::fabs(ld[i]) < 1e-12f) {
      if (lo[i] < -h[i] || lo[i] > h[i]) return false;
      continue;
    }
    // Distances to the two faces. From -5 heading +1 with half extent 1 they are 4 and 6, and the
    // normal is -1. From +5 heading -1 they come out as 6 and 4, so they are swapped and the
    // normal is +1.
    float t1 = (-h[i] - lo[i]) / ld[i], t2 = (h[i] - lo[i]) / ld[i];
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    // The ray is inside the box only between its last entry and its first exit; an entry after the
    // exit is a miss.
    if (tmin > tmax) return false;
  }
  // A negative entry means the ray starts inside the box or has already passed it.
  if (axis < 0 || tmin < 0 || tmin > maxT || tmin >= out.t) return false;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  out.t = tmin;
  out.normal = x.getBasis() * n;
  return true;
}

bool RaySphere(const btVector3& c, float r, const btVector3& o, const btVector3& d, float maxT, Hit& out) {
  btVector3 m = o - c;
  // Half the linear term and the constant of the quadratic in t. From 5 away, heading straight at
  // a sphere of radius 1, b is -5 and cc is 24, so disc is 1 and t is 4.
  float b = m.dot(d), cc = m.dot(m) - r * r;
  if (cc <= 0) return false;  // starts inside
  float disc = b * b - cc;
  if (disc < 0) return false;
  float t = -b - std::sqrt(disc);
  if (t < 0 || t > maxT || t >= out.t) return false;
  out.t = t;
  out.normal = (o + d * t - c).normalized();
  return true;
}

// One shape at a world transform.
bool RayShape(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& x, const btVector3& o,
              const btVector3& d, float maxT, Hit& out) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      auto* box = static_cast<const btBoxShape*>(shape);
      // Bullet keeps the box shrunk by its margin; adding the margin back gives the full size.
      return RayBox(x, box->getHalfExtentsWithMargin(), o, d, maxT, out);
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return RaySphere(x.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), o, d, maxT, out);
    default: {
      btVector3 to = o + d * maxT;
      btCollisionWorld::ClosestRayResultCallback cb(o, to);
      btTransform from(btQuaternion::getIdentity(), o), toX(btQuaternion::getIdentity(), to);
      btCollisionWorld::rayTestSingle(from, toX, const_cast<btCollisionObject*>(obj), shape, x, cb);
      if (!cb.hasHit()) return false;
      // Bullet reports a fraction of the segment: 0.25 of a 20 m ray is 5 m.
      float t = cb.m_closestHitFraction * maxT;
      if (t >= out.t) return false;
      out.t = t;
      out.normal = cb.m_hitNormalWorld.normalized();
      return true;
    }
  }
}

}  // namespace

// Works in two stages: the broadphase lists objects whose bounds the ray may cross, then each
// shape is tested and the nearest hit kept. `hit` may be null, and it is left untouched on a miss.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, const Rigidbody* ignore,
                           bool hitTriggers) {
  Impl& m = *impl_;
  // Pending additions and removals are settled first, so a query between steps does not run on
  // outdated bodies.
  if (m.structureDirty) {
    m.Resolve();
    for (auto& b : m.bodies)
      if (b->alive && (b->dirty || !b->body)) m.RebuildBody(*b);
  }
  Vec3 dir = direction.Normalized();
  // The unit direction makes t a distance. A zero direction is refused, and the negated test also
  // refuses a NaN distance.
  if (dir.SqrLength() == 0 || !(maxDistance > 0)) return false;
  btVector3 o = ToBt(origin), d = ToBt(dir), to = ToBt(origin + dir * maxDistance);
  // Only the body's own collision object is ignored. Its triggers are separate objects and can
  // still be hit when `hitTriggers` is set.
  const btCollisionObject* ig = nullptr;
  if (ignore)
    if (auto* rec = static_cast<BodyRec*>(ignore->record_.v)) ig = rec->body.get();

  Candidates cand;
  for (int i = 0; i < 3; ++i) {
    // A zero component has no reciprocal, so a very large number takes its place in the bounds
    // test.
    cand.m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
    cand.m_signs[i] = cand.m_rayDirectionInverse[i] < 0.0f;
  }
  cand.m_lambda_max = maxDistance;
  m.broadphase.rayTest(o, to, cand);

  Hit best;
  const btCollisionObject* bestObj = nullptr;
  for (const btCollisionObject* obj : cand.found) {
    if (obj == ig) continue;
    const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
    if (!proxy || proxy->m_collisionFilterMask == 0) continue;
    if ((proxy->m_collisionFilterGroup & kTriggerG) && !hitTriggers) continue;
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& x = obj->getWorldTransform();
    if (shape->isCompound()) {
      auto* comp = static_cast<const btCompoundShape*>(shape);
      // Children are placed relative to the body. The winning index is kept because ColliderOf
      // needs it to find the member that was hit.
      for (int c = 0; c < comp->getNumChildShapes(); ++c)
        if (RayShape(obj, comp->getChildShape(c), x * comp->getChildTransform(c), o, d, maxDistance, best)) {
          best.child = c;
          bestObj = obj;
        }
    } else if (RayShape(obj, shape, x, o, d, maxDistance, best)) {
      best.child = -1;
      bestObj = obj;
    }
  }
  if (!bestObj) return false;
  if (hit) {
    hit->point = origin + dir * best.t;
    hit->normal = FromBt(best.normal).Normalized();
    hit->distance = best.t;
    ColliderRec* c = m.ColliderOf(bestObj, best.child);
    hit->collider = c ? c->c : nullptr;
    // Static geometry and triggers carry no body record, so their hits report no rigidbody.
    hit->rigidbody =
        bestObj->getUserIndex() == kBodyObject ? static_cast<BodyRec*>(bestObj->getUserPointer())->rb : nullptr;
  }
  return true;
}

}  // namespace tolvan
