#pragma once
// What each kind of drift-level finish asks for, written once: the finish line checks
// it, the points it shows come from it and the mission texts name its points.
#include <cstdint>
#include <string>

namespace tolvan {

// The finish kinds, by the finish line's flag that selects each.
enum class FinishFlag { None, lvl2, lvl3, Lvl6, Lvl7, Lvl9, Lvl10 };

struct FinishRequirement {
  FinishFlag flag;
  int32_t points;  // the banked total must reach this
  // The car's health rating against kFinishHealthFloor.
  enum Health { kAnyHealth, kAtLeastFloor, kAboveFloor } health;
  bool timer;  // the run's timer flag must be set
};

inline constexpr double kFinishHealthFloor = 0.01;

inline constexpr FinishRequirement kFinishRequirements[] = {
    {FinishFlag::lvl2, 25000, FinishRequirement::kAnyHealth, false},
    {FinishFlag::lvl3, 50000, FinishRequirement::kAnyHealth, false},
    {FinishFlag::Lvl6, 85000, FinishRequirement::kAtLeastFloor, false},
    {FinishFlag::Lvl7, 100000, FinishRequirement::kAtLeastFloor, false},
    {FinishFlag::Lvl9, 115000, FinishRequirement::kAboveFloor, false},
    {FinishFlag::Lvl10, 175000, FinishRequirement::kAtLeastFloor, true},
};

// The requirement of a finish kind; null for FinishFlag::None.
const FinishRequirement* FindFinishRequirement(FinishFlag flag);
bool RequirementMet(const FinishRequirement& r, int32_t total, double health, int32_t timerFlag);
// Points as the mission texts write them: "25,000".
std::string PointsText(int32_t points);
// `text` with "{points}" replaced by the kind's points (unchanged without a requirement).
std::string WithRequiredPoints(std::string text, FinishFlag flag);

}  // namespace tolvan
