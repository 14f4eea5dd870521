#include "session/finish_requirements.h"

#include <string_view>

namespace tolvan {

const FinishRequirement* FindFinishRequirement(FinishFlag flag) {
  for (const FinishRequirement& r : kFinishRequirements)
    if (r.flag == flag) return &r;
  return nullptr;
}

bool RequirementMet(const FinishRequirement& r, int32_t total, double health, int32_t timerFlag) {
  if (total < r.points) return false;
  if (r.health == FinishRequirement::kAtLeastFloor && !(health >= kFinishHealthFloor)) return false;
  if (r.health == FinishRequirement::kAboveFloor && !(health > kFinishHealthFloor)) return false;
  return !r.timer || timerFlag != 0;
}

std::string PointsText(int32_t points) {
  std::string digits = std::to_string(points < 0 ? -static_cast<int64_t>(points) : static_cast<int64_t>(points));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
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
