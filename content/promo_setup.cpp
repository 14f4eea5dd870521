/*
 * Turns the device settings into the promotion objects: a manager holding the switch addresses and
 * the app list, and a hidden popup built from that list. AddCpManager has to run first, because
 * the popup reads the manager's list once, while it is being built, and its number of cards is
 * fixed from then on. Button listeners hold checked references rather than raw pointers, so a
 * click after an object is gone does nothing to it.
 */
#include "content/promo_setup.h"

#include "ads/cp_manager.h"
#include "ads/cross_promo_manager.h"
#include "ads/custom_open_link.h"
#include "ads/load_cp.h"
#include "content/bilingual_labels.h"
#include "content/ui_kit.h"
#include "platform/runtime/json.h"
#include "profile/language_manager.h"

namespace tolvan {

using namespace ui;

namespace {

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kCard{0.16f, 0.19f, 0.26f, 1};
// Four cards need 4 * 320 + 3 * 30 = 1370 units, which fits the box's width of 1500; a fifth would
// not.
constexpr size_t kCardsShown = 4;

// A missing key and an empty value look the same to callers.
std::string Setting(World& w, const char* key) {
  auto it = w.device().settings.find(key);
  return it == w.device().settings.end() ? std::string() : it->second;
}

// The promotion list from its settings text; anything malformed is skipped, not fatal.
std::vector<Links> PromoApps(World& w) {
  std::vector<Links> out;
  const std::string text = Setting(w, "promoApps");
  if (text.empty()) return out;
  // With exceptions off, broken JSON yields a discarded value that is not an array, so it ends in
  // the log line below.
  Json list = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) {
    w.log().Write("settings: promoApps is not a list; no apps promoted");
    return out;
  }
  for (const Json& e : list) {
    // Counts the entries kept, not those read, so skipped ones do not use up places.
    if (out.size() == kMaxPromoApps) break;
    if (!e.is_object()) continue;
    // A missing key and a value that is not a string both come back empty. A number under "image"
    // therefore drops the entry below, while a missing "name" does not.
    auto str = [&e](const char* k) {
      auto it = e.find(k);
      return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Filled by position, so the order must match the fields of Links.
    Links l{str("name"), str("text"), str("image"), {}, {}};
    if (l.TextUrl.empty() || l.ImageUrl.empty()) continue;
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace

Object& AddCpManager(World& w) {
  Object& o = w.CreateObject("cpManager");
  cpManager& m = o.AddComponent<cpManager>();
  // Only the exact text "false" turns this off; an absent setting, "False" or "0" leaves it on.
  m.isAdBackendCall = Setting(w, "adBackendCall") != "false";
  m.IntersitialAdLink = Setting(w, "interstitialSwitchAddress");
  m.bannerAdLink = Setting(w, "bannerSwitchAddress");
  m._links = PromoApps(w);
  return o;
}

Object& BuildCrossPromoPopup(World& w, Object& canvas, LanguageManager& languages, std::vector<ObjectRef>& en,
                             const std::function<Button&(Button&)>& clicks) {
  Image& dim = MakePanel(w, "CrossPromoPopup", canvas, Fill(), kDim);
  dim.cornerRadius = 0;
  Object& popup = dim.object();
  Image& box = MakePanel(w, "Box", popup, Centered(1500, 820), palette::kPanel);
  box.cornerRadius = 28;
  Object& b = box.object();
  MakeBilingualLabel(w, "Header", b, AnchoredAt({0.5f, 1}, 1400, 90, 0, -40), "ألعاب أخرى قد تعجبك",
                     "MORE GAMES YOU MIGHT LIKE", en, 58)
      .english.bold = true;

  cpManager* list = cpManager::instance.in(w);
  // Without a manager in this world there are no cards, and the message further down takes their
  // place.
  const size_t cards = list ? std::min(list->_links.size(), kCardsShown) : 0;
  const float cardW = 320, gap = 30;
  // The test for zero also keeps the unsigned `cards - 1` from wrapping round.
  const float rowW = cards ? static_cast<float>(cards) * cardW + static_cast<float>(cards - 1) * gap : 0;
  for (size_t i = 0; i < cards; ++i) {
    // Centres the row on the box: three cards make it 1020 wide, with middles at -350, 0 and 350.
    const float x = -rowW / 2 + cardW / 2 + static_cast<float>(i) * (cardW + gap);
    Image& frame = MakePanel(w, "CardFrame" + std::to_string(i), b, Centered(cardW, 360, x, 30), kCard);
    frame.cornerRadius = 20;
    Image& pic = MakePanel(w, "CpCard" + std::to_string(i), frame.object(), Centered(280, 280, 0, 20), palette::kText);
    pic.cornerRadius = 12;
    Button& tap = pic.object().AddComponent<Button>();
    tap.interactable = false;  // until its picture arrives
    Object& badge = MakeNode(w, "Badge", pic.object(), AnchoredAt({0.5f, 0}, 280, 60, 0, -50));
    MakeBilingualLabel(w, "Get", badge, Fill(), "حمّل", "GET", en, 36, palette::kAccent);
    badge.SetActive(false);
    LoadCp& card = pic.object().AddComponent<LoadCp>();
    // The card's position here is its index in the manager's list.
    card.CpID = static_cast<int>(i);
    card.YourRawImage = &pic;
    Ref<LoadCp> ref(&card);
    // `clicks` is the caller's hook: each button built here passes through it before its listener
    // is added.
    clicks(tap).AddListener([ref] {
      if (LoadCp* c = ref.get()) c->OpenLink();
    });
  }
  if (!cards)
    MakeBilingualLabel(w, "NoCards", b, Centered(1300, 80, 0, 30), "لا توجد ألعاب للعرض الآن",
                       "NOTHING TO SHOW RIGHT NOW", en, 40, palette::kMuted);

  ObjectRef popupRef(&popup);
  const std::string link = Setting(w, "crossPromoLink");
  if (!link.empty()) {
    Button& button = MakeBilingualButton(w, "CrossPromoOpenButton", b, AnchoredAt({0.5f, 0}, 360, 96, -200, 40),
                                         "العب الآن", "PLAY NOW", en);
    CustomOpenLink& open = button.object().AddComponent<CustomOpenLink>();
    open.AndroidLink = link;
    Ref<CustomOpenLink> openRef(&open);
    clicks(button).AddListener([openRef, popupRef] {
      if (CustomOpenLink* o = openRef.get()) o->ButtonPress();
      if (popupRef) popupRef->SetActive(false);
    });
  }
  // Moves to the right by 200 when the open button takes the left; alone, it stands in the middle.
  clicks(MakeBilingualButton(
      w, "CrossPromoCloseButton", b, AnchoredAt({0.5f, 0}, 300, 96, link.empty() ? 0.0f : 200.0f, 40), "إغلاق", "CLOSE",
      en,
      [popupRef] {
        if (popupRef) popupRef->SetActive(false);
      },
      palette::kTeal));
  popup.SetActive(false);

  // With nothing to promote (no link and no list in the settings) the popup would be an
  // empty box in a new player's face: no manager shows it, and no showing is counted.
  if (!cards && link.empty()) return popup;
  // The manager has its own object, outside the popup, so hiding the popup does not deactivate it.
  Object& mgr = w.CreateObject("CrossPromoManager");
  mgr.AddComponent<CrossPromoManager>().CrossPromoPopup = popup;
  CheckCrossPromoAfterFirstPick(languages);
  return popup;
}

}  // namespace tolvan
