#pragma once
// How each car drives: drivetrain and differentials, power, weight and its spread,
// tyre grip and the assists' tuning, keyed by the car's name. The template builder
// puts a car's entry on the template once its parts exist; for a car with an entry,
// its weight, power and drive here stand in for the car list's mass, torque scale and
// rear bias.
#include <string>

#include "platform/vehicle/assists.h"
#include "platform/vehicle/drivetrain.h"

namespace tolvan {

class Object;
struct CarSpec;

struct CarHandling {
  std::string name;
  Drivetrain drivetrain;
  float torqueScale = 1;              // times the base engine curve
  float revShape = 0;                 // -1 low-down torque .. +1 top-end rush: tilts the curve
  float mass = 1250;                  // kg
  float frontWeight = 0.5f;           // share of the weight on the front axle
  float yawInertia = 1;               // times a box of the car's size: lower swings quicker
  float frontGrip = 1, rearGrip = 1;  // times the tyre curves
  float rearAsymptote = 0.75f;        // rear sideways grip left far past the peak, times the peak
  float rearPeakSlip = 0.16f;         // radians: where the rear's sideways grip peaks
  float comHeight = 0.55f;            // m above the road: how far the weight shifts under braking and turning
  float finalDrive = 3.7f;            // gearing: lower pulls harder and tops out sooner
  float airDrag = 0.9f;               // N per (m/s)² of speed: with the power, it sets the top speed
  float downforce = 1.2f;             // N per (m/s)² of speed, on the ground
  float limiterMargin = 15;           // km/h the limiter sits above the top speed drag allows
  AssistTuning assists;
};

// The entry for a car name; null for a car without one.
const CarHandling* FindCarHandling(const std::string& name);
// Every entry, in car-list order.
const CarHandling* CarHandlingTable(size_t& count);

// Puts `h` on a car template built from `spec` (mass, springs, centre of mass, engine,
// driven wheels, tyres, assists).
void ApplyCarHandling(Object& car, const CarSpec& spec, const CarHandling& h);

}  // namespace tolvan
