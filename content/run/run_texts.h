#pragma once
// Every text the run puts on screen, English and Arabic side by side, one table per
// screen. A scene picks the player's language when it is built.
#include <string>

namespace tolvan {

class World;

struct Words {
  const char* en;
  const char* ar;
};

// The text in the profile's language (0 Arabic, anything else English).
std::string Say(const Words& w);

namespace hud_text {
inline constexpr Words kPause{"II", "II"};
inline constexpr Words kHandbrake{"DRIFT", "انجراف"};
inline constexpr Words kGas{"GAS", "وقود"};
inline constexpr Words kBrake{"BRAKE", "فرامل"};
inline constexpr Words kNitro{"N2O", "نيترو"};
inline constexpr Words kHealthIcon{"+", "+"};
inline constexpr Words kNitroIcon{"N", "ن"};
inline constexpr Words kKmh{"km/h", "كم/س"};
inline constexpr Words kSkipIntro{"SKIP", "تخطي"};
}  // namespace hud_text

namespace pause_text {
inline constexpr Words kTitle{"PAUSED", "متوقف مؤقتاً"};
inline constexpr Words kResume{"RESUME", "متابعة"};
inline constexpr Words kHome{"GARAGE", "المرآب"};
}  // namespace pause_text

namespace offer_text {
inline constexpr Words kTitle{"WRECKED!", "تحطمت!"};
inline constexpr Words kBody{"Watch a video to repair the car and keep your score?",
                             "شاهد فيديو لإصلاح السيارة والاحتفاظ بنقاطك؟"};
inline constexpr Words kAccept{"REPAIR", "إصلاح"};
inline constexpr Words kDecline{"NO THANKS", "لا شكراً"};
}  // namespace offer_text

namespace results_text {
inline constexpr Words kTitle{"RUN OVER", "انتهت الجولة"};
inline constexpr Words kScore{"SCORE", "النقاط"};
inline constexpr Words kCash{"CASH EARNED", "المال المكتسب"};
inline constexpr Words kBest{"BEST", "الأفضل"};
inline constexpr Words kDouble{"DOUBLE CASH", "ضاعف المال"};
inline constexpr Words kRestart{"RESTART", "إعادة"};
inline constexpr Words kGarage{"GARAGE", "المرآب"};
}  // namespace results_text

namespace level_text {
inline constexpr Words kComplete{"LEVEL COMPLETE", "اكتملت المرحلة"};
inline constexpr Words kReward{"REWARD", "المكافأة"};
inline constexpr Words kTotalCash{"YOUR CASH", "رصيدك"};
inline constexpr Words kNext{"NEXT LEVEL", "المرحلة التالية"};
inline constexpr Words kFailed{"NOT ENOUGH POINTS", "النقاط غير كافية"};
inline constexpr Words kFailedBody{"Drift more and cross the finish again.", "انجرف أكثر واعبر خط النهاية مجدداً."};
inline constexpr Words kKeepDriving{"KEEP DRIVING", "تابع القيادة"};
inline constexpr Words kRestart{"RESTART", "إعادة"};
inline constexpr Words kGarage{"GARAGE", "المرآب"};
inline constexpr Words kMission{"MISSION", "المهمة"};
}  // namespace level_text

}  // namespace tolvan
