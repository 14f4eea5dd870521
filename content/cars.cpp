/*
 * Holds the list of cars and turns each entry into a prefab. BuildCarTemplates walks the list and
 * calls BuildCarTemplate for a car that has no prefab yet. That lays down the physics body, the
 * named child objects and the wheels first, because the handling, sound and dressing steps then
 * work on the finished car. Handling and dressing find many parts by child name and skip one that
 * is absent, so a renamed child loses its look or tuning without an error. The garage attributes
 * are filled in last.
 */
#include "content/cars.h"

#include "content/car_handling.h"
#include "flow/ffstart.h"
#include "garage/car_attributes.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/object.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/car_sounds.h"
#include "session/car_bodies_holder.h"

namespace tolvan {

// Built on the first call and kept for the whole run, so pointers from FindCarSpec stay valid.
// Fields an entry leaves out keep the CarSpec defaults.
const std::vector<CarSpec>& CarSpecs() {
  static const std::vector<CarSpec> specs = [] {
    std::vector<CarSpec> v(5);
    // The name is also a key: the prefab, the handling entry and the "_Body" and "_Wreck"
    // materials are looked up by it. Renaming a car here alone would drop its handling entry.
    v[0].name = "Sparrow";  // light and forgiving, the starter car
    v[0].style = BodyStyle::Hatch;
    v[0].price = 0;
    v[0].unlockedByDefault = true;
    v[0].healthPoints = 3;
    v[0].topSpeed = 165;
    v[0].mass = 1100;
    v[0].torqueScale = 0.85f;
    v[0].grip = 0.92f;
    v[0].wheelRadius = 0.32f;
    v[0].wheelBase = 2.45f;
    v[0].track = 1.52f;
    v[0].paint = {0.98f, 0.76f, 0.10f, 1};
    v[0].maxSuspension = 0.3f;
    v[1].name = "Vandal";  // the all-rounder
    v[1].style = BodyStyle::Coupe;
    v[1].price = 5000;
    v[1].videosToUnlock = 3;
    v[1].healthPoints = 4;
    v[1].topSpeed = 190;
    v[1].mass = 1250;
    v[1].torqueScale = 1.05f;
    v[1].paint = {0.14f, 0.36f, 0.86f, 1};
    v[2].name = "Tempest";  // heavy, fast, tail-happy
    v[2].style = BodyStyle::Muscle;
    v[2].price = 15000;
    v[2].videosToUnlock = 8;
    v[2].healthPoints = 6;
    v[2].topSpeed = 220;
    v[2].mass = 1400;
    v[2].torqueScale = 1.35f;
    v[2].grip = 1.08f;
    v[2].wheelRadius = 0.35f;
    v[2].wheelBase = 2.75f;
    v[2].track = 1.66f;
    v[2].paint = {0.86f, 0.14f, 0.14f, 1};
    v[2].maxSuspension = 0.4f;
    v[2].minCamber = 2;
    v[2].maxCamber = 8;
    v[3].name = "Kestrel";  // low and sharp; had for rewarded videos
    v[3].style = BodyStyle::Wedge;
    v[3].price = 25000;
    v[3].videosToUnlock = 5;
    v[3].healthPoints = 4;
    v[3].topSpeed = 235;
    v[3].mass = 1180;
    v[3].torqueScale = 1.2f;
    v[3].grip = 1.05f;
    v[3].wheelRadius = 0.33f;
    v[3].wheelBase = 2.6f;
    v[3].track = 1.62f;
    v[3].paint = {0.10f, 0.72f, 0.70f, 1};
    v[3].minSuspension = 0.02f;
    v[3].maxSuspension = 0.25f;
    v[3].defaultSuspension = 0.1f;
    v[3].minCamber = 4;
    v[3].maxCamber = 10;
    v[4].name = "Nomad";  // a long wagon in its factory livery; had by sharing, never repainted
    v[4].style = BodyStyle::Wagon;
    v[4].price = 8000;
    v[4].canPurchaseWithShare = true;
    v[4].canCustomizeColor = false;
    v[4].healthPoints = 8;
    v[4].topSpeed = 180;
    v[4].mass = 1500;
    v[4].torqueScale = 1.15f;
    v[4].grip = 0.98f;
    v[4].wheelRadius = 0.36f;
    v[4].wheelBase = 2.85f;
    v[4].track = 1.64f;
    v[4].paint = {0.30f, 0.42f, 0.22f, 1};
    v[4].minSuspension = 0.08f;
    v[4].maxSuspension = 0.5f;
    v[4].defaultSuspension = 0.2f;
    v[4].minCamber = 0;
    v[4].maxCamber = 4;
    return v;
  }();
  return specs;
}

// Matches the exact name, case included, and gives null for an unknown one.
const CarSpec* FindCarSpec(const std::string& name) {
  for (const CarSpec& s : CarSpecs())
    if (s.name == name) return &s;
  return nullptr;
}

namespace {
// `pos` is local to `parent`, not to the car or the world.
Object& Child(World& w, Object& parent, const std::string& name, Vec3 pos) {
  Object& o = w.CreateObject(name, &parent);
  o.transform().localPosition = pos;
  return o;
}
}  // namespace

Object& BuildCarTemplate(World& world, const CarSpec& spec) {
  Object& car = world.CreatePrefab(spec.name);
  car.tag = "Player";

  // For the Sparrow, a 2.45 m wheelbase and 1.52 m track give a length of 3.95 m and a width of
  // 1.72 m. BodyMesh in car_visuals adds the same 1.5 and 0.2, so change both to keep the collider
  // and the visible body the same size.
  const float halfBase = spec.wheelBase * 0.5f, halfTrack = spec.track * 0.5f;
  const float length = spec.wheelBase + 1.5f, width = spec.track + 0.2f;
  const float mountY = spec.wheelRadius + 0.05f;  // the car's origin rests on the road at the default ride height

  auto& rb = car.AddComponent<Rigidbody>();
  rb.mass = spec.mass;
  rb.drag = 0.01f;
  rb.angularDrag = 0.05f;
  rb.canSleep = false;
  // A box of the car's size, a little stiffer in yaw than a uniform block would be: the
  // slide builds and settles at a pace a thumb can follow.
  float h = 1.2f;
  // Must come from the same mass as `rb.mass`, since ApplyCarHandling rescales it by new mass over
  // old. The Sparrow's yaw term starts near 1872, then takes 1050/1100 and its 0.85 yaw factor to
  // end near 1520.
  rb.inertiaTensor = {spec.mass / 12.0f * (h * h + length * length) * 0.8f,
                      spec.mass / 12.0f * (width * width + length * length) * 1.1f,
                      spec.mass / 12.0f * (width * width + h * h) * 1.2f};
  auto& chassis = car.AddComponent<BoxCollider>();
  chassis.size = {width, 0.62f, length};
  // The box reaches from 0.01 below the wheel mounts to 0.61 above them. On the Sparrow, with
  // mounts at 0.37, that is 0.36 to 0.98 m over the road, which leaves the wheels to carry the
  // car.
  chassis.center = {0, mountY + 0.3f, 0};
  chassis.friction = 0.3f;

  // A starting spot only: a handling entry moves all three markers to its own height and weight
  // spread. The Sparrow's 0.52 front share puts COM 0.049 m ahead of the middle.
  Vec3 comPos{0, mountY - 0.05f, 0.05f};
  Object& com = Child(world, car, "COM", comPos);
  auto& ff = car.AddComponent<FFStart>();
  ff.COM = &com;
  ff.DefaultPos = &Child(world, car, "DefaultPos", comPos);
  // One metre ahead of the resting spot; ApplyCarHandling adds the same metre when it moves the
  // markers.
  ff.FFPos = &Child(world, car, "FFPos", comPos + Vec3{0, 0, 1.0f});

  Object& holder = Child(world, car, "WheelColliders", {});
  Object& body = Child(world, car, "Body", {});
  Child(world, body, "NormalBody", {});
  Child(world, body, "DamagedBody", {}).SetActive(false);
  Child(world, body, "Shadow", {0, 0.02f, 0});
  Child(world, body, "Exhaust", {0.45f, mountY - 0.1f, -length * 0.5f});
  Child(world, body, "Explode", {0, 0.8f, 0}).SetActive(false);
  Child(world, body, "otherparticle", {0, 0.5f, 0});
  Object& wheelModels = Child(world, body, "Wheels", {});
  auto& bodies = body.AddComponent<CarBodiesHolder>();

  auto& cc = car.AddComponent<CarController>();
  cc.COM = &com;
  cc.topSpeed = spec.topSpeed;
  // Counts only for a car without a handling entry, as ApplyCarHandling starts again from the base
  // curve.
  for (auto& p : cc.engine.torqueCurve) p.torque *= spec.torqueScale;
  struct Spot {
    const char* name;
    float x, z;
    bool front;
  };
  // The order matters: the controller's wheels, the holder's models and the children of "Wheels"
  // all follow it. The tyre smoke is made left then right and paired with the rear wheels in turn,
  // so RL must stay ahead of RR.
  const Spot spots[] = {{"FL", -halfTrack, halfBase, true},
                        {"FR", halfTrack, halfBase, true},
                        {"RL", -halfTrack, -halfBase, false},
                        {"RR", halfTrack, -halfBase, false}};
  for (const Spot& s : spots) {
    Object& wo = Child(world, holder, s.name, {s.x, mountY, s.z});
    auto& wc = wo.AddComponent<WheelCollider>();
    wc.radius = spec.wheelRadius;
    wc.suspensionDistance = spec.defaultSuspension;
    // ApplyCarHandling resets both friction curves to a new collider's before applying grip, so
    // this factor is not counted twice.
    wc.forwardFriction.stiffness *= spec.grip;
    wc.sidewaysFriction.stiffness *= spec.grip;
    // Springs carry the car's weight with a third of the default travel left.
    wc.suspensionSpring.spring = spec.mass * 9.81f / 4.0f / 0.09f;
    wc.suspensionSpring.damper = wc.suspensionSpring.spring * 0.12f;
    auto& w = wo.AddComponent<Wheel>();
    w.isFront = s.front;
    w.canSteer = s.front;
    // Every wheel is driven until a handling entry narrows this to its drive layout.
    w.canPower = true;
    w.canHandbrake = !s.front;
    // The car starts at the low end of its camber range, 4 for the Kestrel.
    w.camber = spec.minCamber;
    // The visible wheel sits under Body while its collider sits under WheelColliders, both at the
    // same local spot; `wheelModel` is the link between them.
    Object& model = Child(world, wheelModels, std::string("Wheel_") + s.name, {s.x, mountY, s.z});
    w.wheelModel = &model;
    cc.wheels.emplace_back(&w);
    bodies.Wheels.emplace_back(&model);
  }

  // DressCarEffects finds these two by name and hangs the nitro trail and flame on them, so they
  // must exist before DressCar runs.
  Object& t1 = Child(world, car, "NitroTrailL", {-0.35f, mountY - 0.1f, -length * 0.5f});
  Object& t2 = Child(world, car, "NitroTrailR", {0.35f, mountY - 0.1f, -length * 0.5f});
  t1.tag = t2.tag = "trials";
  cc.hoodCameraPoint = &Child(world, car, "HoodCamera", {0, mountY + 0.75f, 0.35f});
  cc.wheelCameraPoint = &Child(world, car, "WheelCamera", {halfTrack + 0.35f, mountY + 0.05f, -0.2f});

  car.AddComponent<Autopilot>();
  // Has to follow the wheel loop, because it tunes each wheel listed in the controller.
  if (const CarHandling* h = FindCarHandling(spec.name)) ApplyCarHandling(car, spec, *h);
  AddCarSounds(car);
  DressCar(world, car, spec);

  auto& attrs = car.AddComponent<CarAttributes>();
  attrs.CoinsPrice = spec.price;
  // Any fraction in the spec's health is cut off, not rounded.
  attrs.HealthPoints = static_cast<int>(spec.healthPoints);
  attrs.CanPurchaseWithShare = spec.canPurchaseWithShare;
  attrs.UnlockedByDefault = spec.unlockedByDefault;
  attrs.HUDColor = spec.paint;
  attrs.CanCustomizeColor = spec.canCustomizeColor;
  // The same names that DressCar paints; change the suffixes in both places together.
  attrs.BodyMaterial = world.assets().GetMaterial(spec.name + "_Body");
  attrs.BodyDestroyedMaterial = world.assets().GetMaterial(spec.name + "_Wreck");
  attrs.MinSuspensionValue = spec.minSuspension;
  attrs.MaxSuspensionValue = spec.maxSuspension;
  attrs.DefaultSuspensionValue = spec.defaultSuspension;
  attrs.MinCamberValue = spec.minCamber;
  attrs.MaxCamberValue = spec.maxCamber;
  attrs.VideosToUnlock = spec.videosToUnlock;
  return car;
}

// The result follows the car list's order. A prefab already in this world is handed back as it
// stands, so a second call builds no duplicates.
std::vector<Object*> BuildCarTemplates(World& world) {
  std::vector<Object*> out;
  for (const CarSpec& s : CarSpecs()) {
    Object* p = world.FindPrefab(s.name);
    out.push_back(p ? p : &BuildCarTemplate(world, s));
  }
  return out;
}

}  // namespace tolvan
