#pragma once
// What the drift levels write on screen, English and Arabic: the progress line, the call
// when a drift gate is left, and what a failed level was missing.
#include <cstdint>
#include <string>
#include <vector>

#include "content/run/run_texts.h"
#include "session/finish_requirements.h"

namespace tolvan {

namespace level_progress_text {
inline constexpr Words kPoints{"POINTS", "النقاط"};
inline constexpr Words kGates{"GATES", "البوابات"};
inline constexpr Words kCoins{"COINS", "العملات"};
inline constexpr Words kStyle{"STYLE", "الأسلوب"};
inline constexpr Words kTime{"TIME", "الوقت"};
inline constexpr Words kReachFinish{"REACH THE FINISH", "صل إلى خط النهاية"};
inline constexpr Words kSideways{"SIDEWAYS!", "جانبياً!"};
inline constexpr Words kNotSideways{"NOT SIDEWAYS", "ليس جانبياً"};
inline constexpr Words kFailed{"LEVEL FAILED", "لم تكتمل المرحلة"};
inline constexpr Words kMissing{"Missing: ", "ينقصك: "};
inline constexpr Words kMissingPoints{"{n} points", "{n} نقطة"};
inline constexpr Words kMissingGates{"{n} gates taken sideways", "{n} بوابات بانجراف"};
inline constexpr Words kMissingCoins{"{n} coins", "{n} عملات"};
inline constexpr Words kMissingStyle{"{n} style points in the judged zone", "{n} نقاط أسلوب في منطقة التحكيم"};
inline constexpr Words kOverTime{"the time: {n} s too slow", "الوقت: أبطأ بـ {n} ث"};
inline constexpr Words kTimeUp{"the time: it ran out", "الوقت: انتهى"};
}  // namespace level_progress_text

// The HUD's progress line for the goal: points to target, gates x/y, coins x/y, style,
// time left; only what the goal asks for.
std::string ProgressText(const LevelGoal& goal, const LevelProgress& progress, int32_t total);
// "Missing: 2,000 points, 1 gates taken sideways"; empty for nothing missing.
std::string MissingText(const std::vector<Shortfall>& missing);
// "m:ss" for a count of seconds (0:00 below zero).
std::string ClockText(float seconds);

}  // namespace tolvan
