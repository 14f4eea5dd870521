/*
 * Looks up the garage's labels by key and writes them in one of two languages. A constant array is
 * the single source: the lookup map is built from it on first use, and the key list is read
 * straight from it. At start the component takes the profile's language and runs through its label
 * and key pairs; calling Apply again with another language rewrites the same labels, since the
 * keys are kept.
 */
#include "garage/garage_texts.h"

#include <map>

#include "profile/player_inventory.h"

namespace tolvan {

namespace {

struct Entry {
  const char* key;
  const char* english;
  const char* arabic;
};

// English and Arabic side by side.
constexpr Entry kTexts[] = {
    {"Title", "GARAGE", "الكراج"},
    {"Play", "DRIVE", "انطلق"},
    {"Back", "BACK", "رجوع"},
    {"Buy", "BUY", "شراء"},
    {"WatchVideo", "WATCH VIDEOS", "شاهد الفيديو"},
    {"VideosLeft", "videos left", "فيديو متبقي"},
    {"Or", "OR", "أو"},
    {"Paint", "PAINT", "طلاء"},
    {"Rims", "RIMS", "جنوط"},
    {"Tune", "TUNE", "ضبط"},
    {"Share", "SHARE: 500 CASH", "شارك واربح 500"},
    {"ShareAgain", "SHARE", "شارك"},
    {"FreeCash", "FREE 10000", "مجاناً 10000"},
    {"FreeCash2", "FREE 20000", "مجاناً 20000"},
    {"NotEnoughCash", "Not enough cash for this car", "لا يوجد نقود كافية لهذه السيارة"},
    {"Ok", "OK", "حسناً"},
    {"Confirm", "DONE", "تم"},
    {"Speed", "SPEED", "السرعة"},
    {"Health", "HEALTH", "الصحة"},
    {"Cash", "CASH", "النقود"},
    {"BestScore", "BEST", "أفضل نتيجة"},
    {"Music", "MUSIC", "الموسيقى"},
    {"Sound", "SOUND", "الصوت"},
    {"Effects", "EFFECTS", "المؤثرات"},
    {"SlowMo", "SLOW MOTION", "الحركة البطيئة"},
    {"More", "MORE", "المزيد"},
    {"RateUs", "RATE US", "قيّمنا"},
    {"MoreGames", "MORE GAMES", "ألعاب أخرى"},
    {"Leaderboard", "LEADERBOARD", "المتصدرين"},
    {"Exit", "EXIT", "خروج"},
    {"Suspension", "RIDE HEIGHT", "ارتفاع السيارة"},
    {"Camber", "CAMBER", "ميلان العجلات"},
    {"PaintTitle", "PICK A COLOUR", "اختر اللون"},
    {"FinishTitle", "FINISH", "اللمسة"},
    {"Gloss", "GLOSS", "لامع"},
    {"Matte", "MATTE", "مطفي"},
    {"Metallic", "METALLIC", "معدني"},
    {"Chrome", "CHROME", "كروم"},
    {"Satin", "SATIN", "ساتان"},
    {"RimsTitle", "CHOOSE RIMS", "اختر الجنوط"},
    {"TuneTitle", "TUNE THE WHEELS", "اضبط العجلات"},
    {"TVTitle", "CHOOSE A MAP", "اختر الخريطة"},
    {"FreeRide", "FREE RIDE", "قيادة حرة"},
    {"DriftLevels", "DRIFT LEVELS", "مراحل التفحيط"},
    {"DriftTrack", "DRIFT TRACK", "حلبة التفحيط"},
    {"City", "CITY", "المدينة"},
    {"Level", "LEVEL", "المرحلة"},
    {"TVPlay", "PLAY", "ابدأ"},
    {"Next", "NEXT", "التالي"},
    {"Previous", "PREV", "السابق"},
    {"Copied", "Copied to the clipboard - paste it to share", "تم النسخ - الصقه للمشاركة"},
    {"Locked", "LOCKED", "مقفلة"},
    {"Separator", " - ", "، "},
};

// key -> (English, Arabic)
const std::map<std::string, std::pair<std::string, std::string>>& Table() {
  // Built once, on the first call, and not changed afterwards, so references into it stay valid
  // while the program runs. A key listed twice would keep its later texts.
  static const auto table = [] {
    std::map<std::string, std::pair<std::string, std::string>> m;
    for (const Entry& e : kTexts) m[e.key] = {e.english, e.arabic};
    return m;
  }();
  return table;
}

}  // namespace

// For an unknown key the result refers to the caller's own `key`, so it must be copied before that
// string goes away; a temporary lasts only to the end of the full expression.
const std::string& GarageText(const std::string& key, int language) {
  auto it = Table().find(key);
  if (it == Table().end()) return key;
  return language == 0 ? it->second.second : it->second.first;
}

// Reads the array rather than the map, so keys come in written order and a repeated one would
// appear twice.
std::vector<std::string> GarageTextKeys() {
  std::vector<std::string> keys;
  for (const Entry& e : kTexts) keys.emplace_back(e.key);
  return keys;
}

// With no profile to ask, 1 selects English.
void GarageTexts::Start() { Apply(PlayerInventory::Instance ? PlayerInventory::Instance->GetLanguageSelected() : 1); }

void GarageTexts::Apply(int language) {
  for (auto& [label, key] : labels)
    if (Text* t = label.get()) t->text = GarageText(key, language);
}

}  // namespace tolvan
