/*
 * Turns the collider under a wheel into a surface kind, then that kind into a grip factor and a
 * drag, keeping no state between calls.
 */
#include "platform/vehicle/surface.h"

#include <string>

#include "platform/physics/colliders.h"
#include "platform/runtime/object.h"

namespace tolvan {

namespace {
// Matches the whole string and its case, so "sand" names nothing; `out` is written only on a
// match.
bool Named(const std::string& s, SurfaceKind& out) {
  if (s == "Asphalt") return out = SurfaceKind::Asphalt, true;
  if (s == "Sand") return out = SurfaceKind::Sand, true;
  if (s == "Grass") return out = SurfaceKind::Grass, true;
  return false;
}
}  // namespace

SurfaceKind SurfaceOf(const Collider* ground) {
  SurfaceKind k = SurfaceKind::Asphalt;
  const Object* o = ground ? ground->objectPtr() : nullptr;
  // The name is tried only when the tag matches nothing.
  if (o && (Named(o->tag, k) || Named(o->name, k))) return k;
  return SurfaceKind::Asphalt;
}

SurfaceGrip GripOf(SurfaceKind kind) {
  // Loose ground: the tyre digs in, so it grips less and drags.
  switch (kind) {
    case SurfaceKind::Asphalt:
      return {1.0f, 0.0f};
    case SurfaceKind::Sand:
      return {0.6f, 0.12f};
    case SurfaceKind::Grass:
      return {0.7f, 0.06f};
  }
  return {};
}

}  // namespace tolvan
