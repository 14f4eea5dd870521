/*
 * Turns a level's goal, progress and shortfalls into lines for the player, worded through Say. The
 * progress and missing lines are each gathered part by part with Join, and whether the result is
 * still empty at the end decides what is returned.
 */
#include "content/levels/level_texts.h"

#include <cmath>
#include <cstdio>

namespace tolvan {

namespace {
std::string Fill(const Words& w, int64_t n) {
  std::string s = Say(w);
  // PointsText takes 32 bits while amounts are 64-bit, so a number outside that range is written
  // as plain digits instead of being cut.
  std::string digits = n >= INT32_MIN && n <= INT32_MAX ? PointsText(int32_t(n)) : std::to_string(n);
  if (size_t at = s.find("{n}"); at != std::string::npos) s.replace(at, 3, digits);
  return s;
}
void Join(std::string& out, const std::string& part, const char* sep) {
  if (!out.empty()) out += sep;
  out += part;
}
}  // namespace

std::string ClockText(float seconds) {
  // Rounds up, so 0:00 appears only once the time is gone: 0.2 s left reads 0:01 and 59.2 reads
  // 1:00. The cap keeps the int conversion in range and the text, at most 5999:59, inside the
  // buffer.
  int s = seconds > 0 ? int(std::ceil(std::min(seconds, 359999.0f))) : 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

std::string ProgressText(const LevelGoal& goal, const LevelProgress& p, int32_t total) {
  namespace t = level_progress_text;
  std::string out;
  const char* sep = "   ";
  if (goal.points > 0) Join(out, Say(t::kPoints) + " " + PointsText(total) + " / " + PointsText(goal.points), sep);
  if (goal.gates > 0)
    Join(out, Say(t::kGates) + " " + std::to_string(p.gatesSideways) + "/" + std::to_string(goal.gates), sep);
  if (goal.coins > 0)
    Join(out, Say(t::kCoins) + " " + std::to_string(p.coinsTaken) + "/" + std::to_string(goal.coins), sep);
  if (goal.style > 0)
    Join(out, Say(t::kStyle) + " " + PointsText(int32_t(p.style)) + " / " + PointsText(goal.style), sep);
  if (goal.seconds > 0) Join(out, Say(t::kTime) + " " + ClockText(goal.seconds - p.seconds), sep);
  return out.empty() ? Say(t::kReachFinish) : out;
}

std::string MissingText(const std::vector<Shortfall>& missing) {
  namespace t = level_progress_text;
  std::string parts;
  for (const Shortfall& s : missing) {
    switch (s.what) {
      case Shortfall::kPoints:
        Join(parts, Fill(t::kMissingPoints, s.amount), ", ");
        break;
      case Shortfall::kGates:
        Join(parts, Fill(t::kMissingGates, s.amount), ", ");
        break;
      case Shortfall::kCoins:
        Join(parts, Fill(t::kMissingCoins, s.amount), ", ");
        break;
      case Shortfall::kStyle:
        Join(parts, Fill(t::kMissingStyle, s.amount), ", ");
        break;
      case Shortfall::kTime:
        // An amount of zero or less leaves no lateness to quote, so the words without a number are
        // used.
        Join(parts, s.amount > 0 ? Fill(t::kOverTime, s.amount) : Say(t::kTimeUp), ", ");
        break;
    }
  }
  return parts.empty() ? parts : Say(t::kMissing) + parts;
}

}  // namespace tolvan
