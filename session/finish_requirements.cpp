/*
 * Stateless checks and text helpers for level finishes. The finish line builds its total with
 * PointsSoFar, tests it with RequirementMet and lists the gaps with WhatIsMissing.
 * WithRequiredPoints fills texts from the same table those tests use, so the two cannot disagree.
 */
#include "session/finish_requirements.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

namespace tolvan {

const FinishRequirement* FindFinishRequirement(FinishFlag flag) {
  for (const FinishRequirement& r : kFinishRequirements)
    if (r.flag == flag) return &r;
  return nullptr;
}

bool RequirementMet(const FinishRequirement& r, int32_t total, double health, int32_t timerFlag) {
  if (total < r.points) return false;
  // Negating the comparison makes a NaN rating fail. A rating of exactly 0.01 passes here but not
  // the test below.
  if (r.health == FinishRequirement::kAtLeastFloor && !(health >= kFinishHealthFloor)) return false;
  if (r.health == FinishRequirement::kAboveFloor && !(health > kFinishHealthFloor)) return false;
  return !r.timer || timerFlag != 0;
}

int32_t PointsSoFar(int32_t banked, int32_t pending, int32_t multiplier) {
  // Widened before multiplying: 50,000 times 50,000 is 2,500,000,000, beyond int32_t, and is then
  // clamped to 2,147,483,647.
  int64_t sum = int64_t{banked} + int64_t{pending} * int64_t{multiplier};
  return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::vector<Shortfall> WhatIsMissing(const LevelGoal& goal, const LevelProgress& progress, int32_t total) {
  std::vector<Shortfall> out;
  if (total < goal.points) out.push_back({Shortfall::kPoints, int64_t{goal.points} - total});
  if (progress.gatesSideways < goal.gates) out.push_back({Shortfall::kGates, goal.gates - progress.gatesSideways});
  if (progress.coinsTaken < goal.coins) out.push_back({Shortfall::kCoins, goal.coins - progress.coinsTaken});
  // Fractions are cut off: 499.9 against a goal of 500 still lacks 1.
  int64_t style = int64_t(progress.style);
  if (style < goal.style) out.push_back({Shortfall::kStyle, goal.style - style});
  // A limit of 0 means none. Any excess rounds up, so 60.2 against 60 reports 1.
  if (goal.seconds > 0 && progress.seconds > goal.seconds)
    out.push_back({Shortfall::kTime, int64_t(std::ceil(progress.seconds - goal.seconds))});
  return out;
}

std::string PointsText(int32_t points) {
  // Widened before negating, as INT32_MIN has no positive int32_t.
  std::string digits = std::to_string(points < 0 ? -static_cast<int64_t>(points) : static_cast<int64_t>(points));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // For 25000 the comma comes at i = 2, with three digits left; i > 0 keeps 100000 from starting
    // with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return points < 0 ? "-" + out : out;
}

std::string WithRequiredPoints(std::string text, FinishFlag flag) {
  static constexpr std::string_view kSlot = "{points}";
  const FinishRequirement* r = FindFinishRequirement(flag);
  if (!r) return text;
  for (size_t at = text.find(kSlot); at != std::string::npos; at = text.find(kSlot, at))
    text.replace(at, kSlot.size(), PointsText(r->points));
  return text;
}

}  // namespace tolvan
