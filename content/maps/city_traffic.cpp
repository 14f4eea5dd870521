/*
 * Builds the pool of traffic cars, the two spawn stations and the boulevard's triggers, then moves
 * cars between pool and road. When the player enters a spawn trigger, each station ahead is asked
 * for traffic one direction at a time, provided that direction's points are on the road and free
 * of other cars. Despawn triggers, a timed distance check and the recycler's destruction all send
 * cars back through one helper to the world's SpawningManager. The manager and pool sit outside
 * the map root, the stations and triggers under it.
 */
#include "content/maps/city_traffic.h"

#include <cmath>
#include <string>

#include "content/look/palette.h"
#include "content/maps/city_layout.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/runtime/render_components.h"
#include "session/player_car.h"
#include "traffic/spawn_holders_follower.h"
#include "traffic/spawning_manager.h"
#include "traffic/stopper_pos_holder.h"
#include "traffic/traffic_driver.h"

namespace tolvan {

namespace {

// Keep this under the recycler's limits of 130 m behind and 260 m overall: a car put out 110 m
// ahead is then still kept if the player turns round at once.
constexpr float kStationReach = 110.0f;  // how far ahead (and behind) of the player the stations ride
constexpr float kPointLift = 0.05f;

struct Kind {
  const char* name;
  Vec3 body;      // width, height of the lower body, length
  Vec3 cabin;     // width, height, length of the glass house on top
  float cabinAt;  // its centre along the length, from the middle
  float mass;
};
// The order matters: CarMesh treats index 2 as the taxi and index 3 as the pickup.
constexpr Kind kKinds[kTrafficLooks] = {
    {"Sedan", {1.8f, 0.75f, 4.4f}, {1.6f, 0.6f, 2.2f}, -0.2f, 1200},
    {"Van", {2.0f, 1.0f, 4.9f}, {1.9f, 1.1f, 3.6f}, -0.5f, 1900},
    {"Taxi", {1.8f, 0.75f, 4.5f}, {1.6f, 0.6f, 2.3f}, -0.1f, 1250},
    {"Pickup", {1.9f, 0.85f, 5.2f}, {1.8f, 0.75f, 1.7f}, 0.9f, 1700},
};
constexpr Color kPaints[] = {palette::kCarBlue,  palette::kCarWhite, palette::kCarRed,
                             palette::kCarBlack, palette::kCarTeal,  palette::kCarPurple};
constexpr float kWheelRadius = 0.34f;
constexpr float kBodyClearance = 0.22f;  // ground to the bottom of the body

// The nose points along +z. The remainder of look / 4 picks the kind and the quotient the paint:
// look 5 is a van in the second paint, look 6 a taxi, yellow whatever the quotient. Needs look >=
// 0, which BuildTrafficCar sees to by dropping the sign.
MeshRef CarMesh(int look) {
  const Kind& k = kKinds[look % kTrafficLooks];
  const bool taxi = look % kTrafficLooks == 2;
  const Color paint = taxi ? palette::kCarYellow : kPaints[size_t(look / kTrafficLooks) % std::size(kPaints)];
  MeshBuilder b(std::string("traffic_") + k.name);
  const float bodyY = kBodyClearance + k.body.y * 0.5f;
  b.SetColor(paint);
  if (look % kTrafficLooks == 3) {
    // A pickup: a full-length low body with an open bed behind the cab (low sides).
    b.AddBox({0, bodyY, 0}, k.body);
    b.SetColor(palette::kGunmetal);
    // The bed floor rises 2 cm above the body so that it shows. The bed's sides end at z = -0.1,
    // just short of the cab, which starts at 0.9 - 0.85 = 0.05.
    b.AddBox({0, bodyY + k.body.y * 0.5f + 0.01f, -1.3f}, {k.body.x - 0.3f, 0.02f, 2.2f});
    b.SetColor(paint);
    for (float side : {-1.0f, 1.0f})
      b.AddBox({side * (k.body.x * 0.5f - 0.06f), bodyY + k.body.y * 0.5f + 0.2f, -1.3f}, {0.12f, 0.4f, 2.4f});
  } else {
    b.AddBox({0, bodyY, 0}, k.body);
  }
  b.SetColor(palette::kGlass);
  b.AddTaperedBox({0, kBodyClearance + k.body.y + k.cabin.y * 0.5f, k.cabinAt}, k.cabin, {0.9f, 0.8f});
  if (taxi) {
    b.SetColor(palette::kWhite);
    b.AddBox({0, kBodyClearance + k.body.y + k.cabin.y + 0.12f, k.cabinAt}, {0.7f, 0.24f, 0.3f});
  }
  b.SetColor(palette::kHeadlight);
  for (float side : {-1.0f, 1.0f}) b.AddBox({side * 0.6f, bodyY + 0.1f, k.body.z * 0.5f}, {0.35f, 0.15f, 0.04f});
  b.SetColor(palette::kTailLight);
  for (float side : {-1.0f, 1.0f}) b.AddBox({side * 0.65f, bodyY + 0.1f, -k.body.z * 0.5f}, {0.3f, 0.15f, 0.04f});
  b.SetColor(palette::kTyre);
  const float axle = k.body.z * 0.5f - 0.85f;
  for (float side : {-1.0f, 1.0f})
    for (float end : {-1.0f, 1.0f})
      b.AddCylinder({side * (k.body.x * 0.5f - 0.12f), kWheelRadius, end * axle}, kWheelRadius, 0.26f, 10, Axis::X);
  return b.Build();
}

std::vector<Object*> Live(const std::vector<ObjectRef>& refs) {
  std::vector<Object*> out;
  for (const ObjectRef& r : refs)
    if (r) out.push_back(r.get());
  return out;
}

// One car near any point blocks the whole set, and a set with no live points counts as clear. The
// distance includes height, so a car at the pool's depth of 60 m is outside an 8 m radius.
bool Clear(World& w, const std::vector<ObjectRef>& points, float radius) {
  const std::vector<Object*> cars = w.FindObjectsWithTag("Traffic");
  for (Object* p : Live(points))
    for (Object* car : cars)
      if (Distance(car->transform().position(), p->transform().position()) < radius) return false;
  return true;
}

bool WithinRoad(const std::vector<ObjectRef>& points, float roadEnd) {
  for (Object* p : Live(points))
    if (std::fabs(p->transform().position().z) > roadEnd) return false;
  return true;
}

Object& Point(World& w, Object& parent, const std::string& name, Vec3 at, float yaw) {
  Object& o = w.CreateObject(name, &parent);
  o.transform().localPosition = at;
  o.transform().localRotation = Quat::AxisAngle({0, 1, 0}, yaw);
  return o;
}

Object& Station(World& w, Object& follower, const std::string& name, float along) {
  Object& s = Point(w, follower, name, {0, 0, along}, 0);
  auto& holder = s.AddComponent<StopperPosHolder>();
  holder.seed = along > 0 ? 11 : 12;
  int n = 0;
  // Keep right: +z traffic on the east half, -z traffic on the west half.
  for (float offset : city::LaneOffsets(true)) {
    holder.RDirection.emplace_back(&Point(w, s, "R" + std::to_string(n), {offset, kPointLift, 0}, 0));
    holder.ODirection.emplace_back(&Point(w, s, "O" + std::to_string(n), {-offset, kPointLift, 0}, 180));
    ++n;
  }
  return s;
}

void Park(World& w, Object& car) {
  // Without a manager in this world the car is left as it is, so callers need not check for one.
  if (SpawningManager* m = SpawningManager::instance.in(w)) m->ReturnMeToPool(&car);
}

}  // namespace

Object& BuildTrafficCar(World& world, Object& parent, int look) {
  if (look < 0) look = -look;
  const Kind& k = kKinds[look % kTrafficLooks];
  Object& car = world.CreateObject(k.name, &parent);
  car.tag = "Traffic";
  auto& box = car.AddComponent<BoxCollider>();
  const float height = k.body.y + k.cabin.y;
  box.size = {k.body.x, height, k.body.z};
  box.center = {0, kBodyClearance + height * 0.5f, 0};
  auto& rb = car.AddComponent<Rigidbody>();
  rb.mass = k.mass;
  rb.angularDrag = 0.5f;
  car.AddComponent<MeshRenderer>(CarMesh(look), world.assets().GetMaterial("TrafficCar"));
  car.AddComponent<TrafficDriver>();
  return car;
}

Object& BuildCityTraffic(World& w, Object& mapRoot) {
  // The pool: parked cars under a holder well below the streets.
  Object& managerObject = w.CreateObject("SpawningManager");
  // Its object has no parent, so removing the map root does not take the pool along.
  auto& manager = managerObject.AddComponent<SpawningManager>();
  Object& pool = w.CreateObject("TrafficPool", &managerObject);
  pool.transform().localPosition = {0, -60, 0};
  manager.Pool = pool;
  manager.seed = 7;
  for (int i = 0; i < kTrafficPoolSize; ++i) {
    Object& car = BuildTrafficCar(w, pool, i);
    car.SetActive(false);
    manager.Cars.emplace_back(&car);
  }

  // The stations ride with the player; the free ride switches them on.
  Object& follower = w.CreateObject("Trafficspawner", &mapRoot);
  follower.AddComponent<SpawnHoldersFollower>();
  Object& north = Station(w, follower, "StationNorth", kStationReach);
  Object& south = Station(w, follower, "StationSouth", -kStationReach);
  auto& sw = follower.AddComponent<StationSwitch>();
  sw.stations = {north, south};
  follower.SetActive(false);

  Object& triggers = w.CreateObject("TrafficTriggers", &mapRoot);
  const float width = 2 * city::kBoulevardHalf;
  for (float z = -250; z <= 250; z += 50) {
    Object& t = Point(w, triggers, "SpawnTrigger", {0, 1.5f, z}, 0);
    auto& box = t.AddComponent<BoxCollider>();
    box.size = {width, 3, 2};
    box.isTrigger = true;
    t.AddComponent<SpawnTrigger>().stations = {north, south};
  }
  // The boulevard's lanes end at 300 - 5 - 3 = 292, so cars are taken out as they reach the end
  // crossings. This must stay beyond SpawnTrigger's roadEnd of 285, or cars could be put out past
  // the trigger.
  for (float z : {-292.0f, 292.0f}) {
    Object& t = Point(w, triggers, "DespawnTrigger", {0, 1.5f, z}, 0);
    auto& box = t.AddComponent<BoxCollider>();
    box.size = {width, 3, 2};
    box.isTrigger = true;
    t.AddComponent<DespawnTrigger>();
  }
  triggers.AddComponent<TrafficRecycler>();
  return follower;
}

void StationSwitch::Switch(bool on) {
  for (Object* s : Live(stations))
    if (auto* h = s->GetComponent<StopperPosHolder>()) h->CanSpawn = on;
}

void SpawnTrigger::OnTriggerEnter(Object& other) {
  if (other.tag != "Player") return;
  const Vec3 at = other.transform().position(), heading = other.transform().forward();
  for (Object* s : Live(stations)) {
    auto* h = s->GetComponent<StopperPosHolder>();
    // Ahead means the way the player's car faces, not the way it moves: facing +z, a station 110 m
    // north scores 110 and is asked, one 110 m south scores -110 and is skipped.
    if (!h || Dot(s->transform().position() - at, heading) <= 0) continue;
    // Each direction passes or fails by itself. The cheap range test comes first and spares the
    // search for traffic.
    if (WithinRoad(h->RDirection, roadEnd) && Clear(world(), h->RDirection, clearRadius)) h->InitRSpawn();
    if (WithinRoad(h->ODirection, roadEnd) && Clear(world(), h->ODirection, clearRadius)) h->InitOSpawn();
  }
}

void DespawnTrigger::OnTriggerEnter(Object& other) {
  if (other.tag == "Traffic") Park(world(), other);
}

void TrafficRecycler::Update() {
  nextCheck_ -= world().time().deltaTime;
  if (nextCheck_ > 0) return;
  // Reset before the player is looked up, so a world without one also waits out the interval. The
  // counter starts at 0, so the first update checks at once.
  nextCheck_ = interval;
  Object* player = PlayerCar(world());
  if (!player) return;
  const Vec3 at = player->transform().position(), heading = player->transform().forward();
  for (Object* car : world().FindObjectsWithTag("Traffic")) {
    Vec3 to = car->transform().position() - at;
    // Behind is measured along the heading alone: a car 200 m straight to the side scores 0 and
    // stays, one 150 m straight back scores -150 and is parked.
    if (Dot(to, heading) < -behind || to.Length() > farAway) Park(world(), *car);
  }
}

void TrafficRecycler::OnDestroy() {
  for (Object* car : world().FindObjectsWithTag("Traffic")) Park(world(), *car);
}

}  // namespace tolvan
