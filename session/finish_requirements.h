#pragma once
// What each kind of drift-level finish asks for, written once: the finish line checks
// it, the points it shows come from it and the mission texts name its points.
#include <cstdint>
#include <string>
#include <vector>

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

// What a level asks for by its finish, beside its finish kind; zero asks for nothing.
struct LevelGoal {
  int32_t points = 0;  // banked drift points
  int gates = 0;       // drift gates left sideways
  int coins = 0;       // coins collected
  int32_t style = 0;   // judged-zone points
  float seconds = 0;   // driving time the finish must come within
};

// How far the level has come: counted by its checkpoints and its set-up.
struct LevelProgress {
  int gates = 0;          // drift gates in the level
  int gatesPassed = 0;    // drift gates left, sideways or not
  int gatesSideways = 0;  // of them, left after a slide inside
  int coins = 0;          // coins in the level
  int coinsTaken = 0;
  float style = 0;    // judged-zone points so far
  float seconds = 0;  // driving time since the intro ended
};

// One thing the finish still lacks, and how much of it (seconds over for the time).
struct Shortfall {
  enum What { kPoints, kGates, kCoins, kStyle, kTime } what;
  int64_t amount;
};

// The points a finish counts: the banked total and the slide still under way, which
// banks as the run ends anyway. Saturates at the int range.
int32_t PointsSoFar(int32_t banked, int32_t pending, int32_t multiplier);

// What the goal still lacks with this banked total; empty when it is met.
std::vector<Shortfall> WhatIsMissing(const LevelGoal& goal, const LevelProgress& progress, int32_t total);

// The requirement of a finish kind; null for FinishFlag::None.
const FinishRequirement* FindFinishRequirement(FinishFlag flag);
bool RequirementMet(const FinishRequirement& r, int32_t total, double health, int32_t timerFlag);
// Points as the mission texts write them: "25,000".
std::string PointsText(int32_t points);
// `text` with "{points}" replaced by the kind's points (unchanged without a requirement).
std::string WithRequiredPoints(std::string text, FinishFlag flag);

}  // namespace tolvan
