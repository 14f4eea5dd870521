#include "traffic/detector.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/render_components.h"
#include "traffic/traffic_driver.h"

namespace tolvan {

namespace {
// Another car, or the player, already stands at the point: a car put there would land in it.
bool Occupied(const Object& point, const std::vector<Object*>& cars, const Object* mover, const Object* player) {
  Vec3 at = point.transform().position();
  auto near = [&](const Object* o) {
    return o && o != mover && Distance(o->transform().position(), at) <= Detector::kOccupiedRadius;
  };
  return near(player) || std::any_of(cars.begin(), cars.end(), near);
}

// Inside the main camera's view cone and near enough to be made out. The cone is as wide
// as the widest screen the game fits (20:9), so no screen shape sees a car pop in.
bool InView(const Object& point, const Camera* camera) {
  if (!camera) return false;
  const Transform& eye = camera->transform();
  const Vec3 to = point.transform().position() - eye.position();
  const float d = to.Length();
  if (d > Detector::kViewRange) return false;
  if (d < 1e-3f) return true;
  const float halfWide = std::atan(std::tan(camera->fieldOfView * 0.5f * kDeg2Rad) * (20.0f / 9.0f));
  return Dot(to * (1.0f / d), eye.forward()) >= std::cos(std::min(halfWide + 0.1f, 3.1f));
}
}  // namespace

void Detector::OnTriggerEnter(Object& other) {
  if (other.tag != "Player") return;
  Player = other;
  RecycleFarTraffic();
  SwitchPedestrians();
}

void Detector::RecycleFarTraffic() {
  std::erase_if(Spawners, [](const ObjectRef& p) { return !p || p->pendingDestroy(); });
  if (!random_) random_.emplace(seed);
  const Vec3 from = Player->transform().position();
  const std::vector<Object*> cars = world().FindObjectsWithTag("Traffic");
  const Camera* camera = Camera::Main(world());
  for (Object* car : cars) {
    if (Spawners.empty()) break;
    if (Distance(car->transform().position(), from) <= kFarDistance) continue;
    std::vector<size_t> free;
    for (size_t i = 0; i < Spawners.size(); ++i)
      if (!Occupied(*Spawners[i], cars, car, Player.get()) && !InView(*Spawners[i], camera)) free.push_back(i);
    if (free.empty()) break;  // every point left is taken or seen: the other far cars wait
    size_t i = free[random_->Below(static_cast<uint32_t>(free.size()))];
    Object* point = Spawners[i].get();
    car->SetActive(false);
    // Placed facing the way the point does, at rest: it must not carry its old speed and
    // heading into the road ahead.
    car->transform().SetPositionAndRotation(point->transform().position(), point->transform().rotation());
    car->SetActive(true);
    if (auto* body = car->GetComponent<Rigidbody>()) {
      body->SetVelocity({});
      body->SetAngularVelocity({});
    }
    if (auto* driver = car->GetComponent<TrafficDriver>()) driver->Reattach();
    SpawnersBuffer.push_back(*point);
    Spawners.erase(Spawners.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The points left first, then those used, in the order they were used, each once.
  for (ObjectRef& p : SpawnersBuffer)
    if (p && !p->pendingDestroy() && std::find(Spawners.begin(), Spawners.end(), p) == Spawners.end())
      Spawners.push_back(p);
  SpawnersBuffer.clear();
}

void Detector::SwitchPedestrians() {
  for (Object* group : world().FindObjectsWithTag("PedsHolder")) group->SetActive(false);
  if (CurrentPedsHolder) CurrentPedsHolder->SetActive(true);
}

}  // namespace tolvan
