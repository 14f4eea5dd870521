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
// Whether Say picks the Arabic text: screens lay out right to left for it.
bool SaysArabic();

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
inline constexpr Words kScore{"SCORE", "النقاط"};
inline constexpr Words kSpeed{"SPEED", "السرعة"};
}  // namespace hud_text

// The drift feedback: the panel of the drift in progress and what a bank, a hit or a
// slide too slow to score says.
namespace drift_text {
inline constexpr Words kDrift{"DRIFT", "انجراف"};
inline constexpr Words kCrashed{"CRASHED", "اصطدام"};
inline constexpr Words kFaster{"FASTER!", "أسرع!"};
// The rating a banked drift earns, by its points (see DriftRating).
inline constexpr Words kRatings[] = {
    {"NICE", "جميل"}, {"GREAT", "رائع"}, {"AWESOME", "مذهل"}, {"INSANE", "جنوني"}, {"LEGENDARY", "أسطوري"},
};
}  // namespace drift_text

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

// The intro's dialog bar: two lines for each level, by level index.
namespace intro_dialog_text {
inline constexpr Words kContinue{"CONTINUE", "متابعة"};
inline constexpr int kLinesPerLevel = 2;
inline constexpr Words kLines[10][kLinesPerLevel] = {
    {{"MR.TAVO : HEY DUDE ! WELCOME TO THE TRACK.", "مستر تافو : أهلاً يا صديقي! مرحباً بك في الحلبة."},
     {"MR.TAVO : SLIDE THROUGH THE CORNERS AND WATCH YOUR SCORE GROW.",
      "مستر تافو : انجرف في المنعطفات وشاهد نقاطك تكبر."}},
    {{"MR.TAVO : NOT BAD FOR A ROOKIE.", "مستر تافو : ليس سيئاً لمبتدئ."},
     {"MR.TAVO : SOME CHECKPOINTS ONLY COUNT WHILE YOU DRIFT.",
      "مستر تافو : بعض نقاط التفتيش لا تُحتسب إلا وأنت تنجرف."}},
    {{"MR.TAVO : THE CROWD CAME FOR SMOKE. GIVE THEM SOME.", "مستر تافو : الجمهور جاء ليرى الدخان. أعطهم إياه."},
     {"MR.TAVO : A HARD HIT DROPS THE DRIFT YOU ARE HOLDING.", "مستر تافو : الاصطدام القوي يُضيع الانجراف الذي تمسكه."}},
    {{"MR.TAVO : SLOW-MOTION ZONES MULTIPLY YOUR DRIFT.", "مستر تافو : مناطق الحركة البطيئة تضاعف انجرافك."},
     {"MR.TAVO : KEEP SLIDING WHILE THE WORLD SLOWS DOWN.", "مستر تافو : واصل الانزلاق بينما يتباطأ العالم."}},
    {{"MR.TAVO : HALFWAY THERE, DUDE.", "مستر تافو : وصلت إلى المنتصف يا صديقي."},
     {"MR.TAVO : NITRO OUT OF A CORNER KEEPS THE SPEED UP.",
      "مستر تافو : النيترو عند الخروج من المنعطف يحافظ على السرعة."}},
    {{"MR.TAVO : THE FINISH ASKS FOR MORE POINTS NOW.", "مستر تافو : خط النهاية يطلب نقاطاً أكثر الآن."},
     {"MR.TAVO : POINTS BANK THREE SECONDS AFTER A SLIDE.", "مستر تافو : تُحفظ النقاط بعد ثلاث ثوانٍ من الانجراف."}},
    {{"MR.TAVO : THEY SAY NOBODY DRIFTS THIS TRACK CLEAN.", "مستر تافو : يقولون لا أحد ينجرف في هذه الحلبة بلا أخطاء."},
     {"MR.TAVO : PROVE THEM WRONG.", "مستر تافو : أثبت أنهم مخطئون."}},
    {{"MR.TAVO : YOUR TYRES ARE SMOKING. GOOD.", "مستر تافو : إطاراتك تدخّن. هذا جيد."},
     {"MR.TAVO : MIND THE BLOCKS OFF THE RACING LINE.", "مستر تافو : انتبه للحواجز خارج خط السباق."}},
    {{"MR.TAVO : ONE MORE AFTER THIS ONE.", "مستر تافو : بقيت مرحلة واحدة بعد هذه."},
     {"MR.TAVO : LONG SLIDES, NO WALLS. YOU KNOW THE DRILL.",
      "مستر تافو : انجرافات طويلة، بلا جدران. أنت تعرف الطريقة."}},
    {{"MR.TAVO : THE LAST LEVEL, DUDE. THE BIG ONE.", "مستر تافو : المرحلة الأخيرة يا صديقي. الكبرى."},
     {"MR.TAVO : DRIFT IT LIKE YOU OWN THE TRACK.", "مستر تافو : انجرف كأنك تملك الحلبة."}},
};
}  // namespace intro_dialog_text

}  // namespace tolvan
