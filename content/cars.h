#pragma once
// The car templates: prefabs copied into the garage and the gameplay scenes. Each is
//   <name>            Rigidbody, chassis BoxCollider, CarController, FFStart, Autopilot; tag "Player"
//     COM, DefaultPos, FFPos      centre-of-mass marker and its rest and shifted spots
//     WheelColliders/FL FR RL RR  WheelCollider + Wheel (suspension tops)
//     Body                        CarBodiesHolder (the drawn wheels, in order)
//     Body/NormalBody DamagedBody Shadow Exhaust Explode otherparticle
//     Body/Wheels/Wheel_FL ...    the drawn wheels, in the car controller's order
//     NitroTrailL, NitroTrailR    TrailRenderer, tag "trials"
//     HoodCamera, WheelCamera     follow-camera seats
#include <string>
#include <vector>

#include "content/look/body_look.h"
#include "platform/runtime/math.h"
#include "platform/runtime/world.h"

namespace tolvan {

struct CarSpec {
  std::string name;
  BodyStyle style = BodyStyle::Coupe;
  int price = 0;
  bool unlockedByDefault = false;
  bool canPurchaseWithShare = false;  // no watch-video purchase
  bool canCustomizeColor = true;
  int videosToUnlock = 3;
  float healthPoints = 4;
  float topSpeed = 180;      // km/h
  float mass = 1250;         // kg
  float torqueScale = 1.0f;  // times the base engine curve
  float grip = 1.0f;         // tyre grip, times the wheel's friction curves
  float wheelRadius = 0.34f;
  float wheelBase = 2.6f;
  float track = 1.6f;
  Color paint{0.86f, 0.14f, 0.14f, 1};
  // Garage limits for ride height and camber.
  float minSuspension = 0.01f, maxSuspension = 0.5f, defaultSuspension = 0.14f;
  float minCamber = 3, maxCamber = 6;
};

// The cars in list order (the garage and every gameplay scene use the same order).
const std::vector<CarSpec>& CarSpecs();
const CarSpec* FindCarSpec(const std::string& name);

// Creates the car templates once (later calls return the same prefabs), in list order.
std::vector<Object*> BuildCarTemplates(World& world);
Object& BuildCarTemplate(World& world, const CarSpec& spec);

// Visible meshes and effects of a car; the physics shapes do not depend on them.
void DressCar(World& world, Object& car, const CarSpec& spec);

}  // namespace tolvan
