// The promotion popup and its counter, the popup's link, and the cards over the list.
#include <gtest/gtest.h>

#include "ads/cp_manager.h"
#include "ads/cross_promo_manager.h"
#include "ads/cross_promotion.h"
#include "ads/custom_open_link.h"
#include "ads/load_cp.h"
#include "ads/promo_address.h"
#include "platform/analytics/analytics.h"
#include "platform/analytics/analytics_service.h"
#include "profile/language_manager.h"
#include "tests/ads/promo_fixture.h"
#include "tests/web/test_pictures.h"

namespace tolvan {
namespace {

// The profile outlives EndScene, so calling StartScene again acts as another start of the game
// with the popup count carried over.
class CrossPromoTest : public test::PromoFixture {
 protected:
  // The menu scene as the game authors it: the language screen, the popup hidden, the manager.
  void StartScene() {
    Object& popup = w.CreateObject("CrossPromoPopup");
    // The popup is hidden before the manager exists, so if it is seen active later, a check has
    // shown it.
    popup.SetActive(false);
    popupRef = popup;
    Object& o = w.CreateObject("CrossPromoManager");
    auto& m = o.AddComponent<CrossPromoManager>();
    m.CrossPromoPopup = popup;
    languages = &w.CreateObject("LanguageManager").AddComponent<LanguageManager>();
    // Ties the popup check to the first language pick. Without it a new player, whose start shows
    // nothing, would not see the popup on choosing a language.
    CheckCrossPromoAfterFirstPick(*languages);
    w.Frame(1.0f / 60);
  }
  // Names that are not found are skipped. The frame at the end lets the destruction take effect
  // before StartScene creates objects with the same names.
  void EndScene() {
    for (const char* n : {"CrossPromoPopup", "CrossPromoManager", "LanguageManager"})
      if (Object* o = w.Find(n)) w.Destroy(*o);
    w.Frame(1.0f / 60);
  }
  // Also false once the popup has been destroyed, since the reference is then empty.
  bool PopupShown() const { return popupRef && popupRef->activeSelf(); }

  ObjectRef popupRef;
  LanguageManager* languages = nullptr;
};

// The count goes 0, 1 on the first pick, still 1 after a second pick, 2 on the next start, and
// stays 2 on the start after that, which shows nothing.
TEST_F(CrossPromoTest, FirstPickThenOneMoreStartThenNeverAgain) {
  StartScene();
  EXPECT_FALSE(PopupShown());  // no language chosen yet: the start shows nothing
  EXPECT_EQ(profile->GetIncPromoCount(), 0);
  languages->PickLanguageButton(1);
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(profile->GetIncPromoCount(), 1);
  languages->PickLanguageButton(0);  // a later pick is not the first
  EXPECT_EQ(profile->GetIncPromoCount(), 1);
  EndScene();
  StartScene();
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(profile->GetIncPromoCount(), 2);
  EndScene();
  StartScene();
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(profile->GetIncPromoCount(), 2);
}

TEST_F(CrossPromoTest, FollowingThePopupsLinkEndsThePopups) {
  w.device().settings["storeScheme"] = "market";
  // A language is already chosen, so the start itself shows the popup and brings the count to 1
  // without any pick.
  profile->SetLanguage(1);
  StartScene();
  ASSERT_TRUE(PopupShown());
  auto& open = w.CreateObject("Open").AddComponent<CustomOpenLink>();
  open.AndroidLink = "market://details?id=com.example.other";
  open.ButtonPress();
  EXPECT_EQ(w.device().lastOpenedURL(), "market://details?id=com.example.other");
  // Following the link adds 4 to the 1 from showing. The popup already stops at a count of 2, so 5
  // keeps it away on the next start.
  EXPECT_EQ(profile->GetIncPromoCount(), 5);  // 1 shown, 4 followed
  EndScene();
  StartScene();
  EXPECT_FALSE(PopupShown());
}

TEST_F(CrossPromoTest, ThePopupsLinkOpensOnlyWebAndStoreAddresses) {
  struct Case {
    const char* link;
    const char* opened;  // null: nothing handed over
  } cases[] = {
      {"https://store.example/app", "https://store.example/app"},
      {" market://details?id=x\n", "market://details?id=x"},
      {"http://store.example/app", nullptr},  // a card opens only https
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"https://a b", nullptr},
      {"--help", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    w.device().OpenURL("");  // forget the last one
    EXPECT_EQ(OpenPromoAddress(w, c.link), c.opened != nullptr) << c.link;
    EXPECT_EQ(w.device().lastOpenedURL(), c.opened ? c.opened : "") << c.link;
  }
  // The prefix adds 8 characters to a text already at the limit, so the address is refused for its
  // length although its scheme is accepted.
  EXPECT_FALSE(CleanPromoLink(std::string(kMaxPromoAddress, 'a').insert(0, "https://"), "market"));
  // Control characters become \x and two hex digits: the line feed is 0a. The backslash is escaped
  // as well, so text that already contains "\x0a" cannot be mistaken for an escaped line feed.
  EXPECT_EQ(EscapeRemoteText("a\nb\\c\x01"), "a\\x0ab\\x5cc\\x01");
  // The second argument caps the text: 4 characters are kept and the dots mark the cut.
  EXPECT_EQ(EscapeRemoteText(std::string(300, 'x'), 4), "xxxx...");
}

// Adds a list of two entries, a good one and one whose picture and link must both be refused,
// along with cards that show them.
class CardTest : public CrossPromoTest {
 protected:
  void SetUp() override {
    CrossPromoTest::SetUp();
    Serve("/a.png", test::AsString(test::TinyPng()), 200, "image/png");
    Serve("/a.txt", "https://store.example/a\r\n");
    Serve("/huge.png", test::AsString(test::PngClaiming(20000, 20000)), 200, "image/png");
    // The break sits in the middle of the body, so trimming the ends, which is enough for the \r\n
    // of the other link, does not remove it.
    Serve("/evil.txt", "https://x.example/\nforged log line");
    auto& m = w.CreateObject("cpManager").AddComponent<cpManager>();
    // The list is filled before any frame runs, so the manager finds both entries when it starts
    // fetching.
    m._links.push_back({"a", Url("/a.txt"), Url("/a.png"), {}, {}});
    m._links.push_back({"huge", Url("/evil.txt"), Url("/huge.png"), {}, {}});
    manager = &m;
  }
  // Builds a card in its hidden state: the button does not react and the badge is off. The badge
  // has to be the first child, because Shown looks it up by index 0.
  LoadCp& Card(int id) {
    Object& o = w.CreateObject("Card" + std::to_string(id));
    Image& img = o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    b.interactable = false;
    w.CreateObject("Badge").transform().SetParent(&o.transform());
    o.transform().GetChild(0).object().SetActive(false);
    auto& card = o.AddComponent<LoadCp>();
    card.CpID = id;
    card.YourRawImage = &img;
    b.AddListener([&card] { card.OpenLink(); });
    return card;
  }
  // A card counts as shown only when everything agrees: image enabled, picture set, button active
  // and badge visible. A half-revealed card is therefore reported as hidden.
  static bool Shown(LoadCp& c) {
    Image* img = c.YourRawImage.get();
    return img && img->enabled() && img->picture && img->object().GetComponent<Button>()->interactable &&
           img->object().transform().GetChild(0).object().activeSelf();
  }
  cpManager* manager = nullptr;
  // The world's analytics, recording what it is told.
  RecordingAnalytics& events = [this]() -> RecordingAnalytics& {
    auto& service = w.CreateObject("Analytics").AddComponent<AnalyticsService>();
    auto sink = std::make_unique<RecordingAnalytics>();
    // The reference is taken before the pointer is moved. Moving the unique_ptr hands over
    // ownership but leaves the recorder where it is, so the reference stays good while the service
    // holds it.
    RecordingAnalytics& r = *sink;
    service.Sink = std::move(sink);
    return r;
  }();
};

TEST_F(CardTest, ACardShowsTheListsPictureAndOpensItsLink) {
  // The list is complete before the card exists, so a single frame is enough to show it and the
  // server sees no second request.
  ASSERT_TRUE(RunUntil([&] { return !manager->fetching(); }));
  LoadCp& card = Card(0);
  w.Frame(1.0f / 60);
  EXPECT_TRUE(Shown(card));      // at once: the list had it
  EXPECT_EQ(Hits("/a.png"), 1);  // the list's fetch only, none of the card's own
  EXPECT_EQ(Hits("/a.txt"), 1);
  EXPECT_EQ(card.YourRawImage->picture, manager->_links[0].CpTexture);
  card.OpenLink();
  EXPECT_EQ(w.device().lastOpenedURL(), "https://store.example/a");
  // The event sent for an opened card is the trimmed link itself, not the entry's name.
  EXPECT_EQ(events.events(), std::vector<std::string>{"https://store.example/a"});
  EXPECT_TRUE(Logged("link is https://store.example/a"));
}

TEST_F(CardTest, ACardFetchesWhatTheListLacksAndRefusesWhatIsUnsafe) {
  // The card starts before the list has anything.
  LoadCp& a = Card(0);
  LoadCp& huge = Card(1);
  // The wait ends when card 0 is shown and the list is done. Card 1 cannot be part of the
  // condition, as it is never to be shown.
  ASSERT_TRUE(RunUntil([&] { return Shown(a) && !manager->fetching(); }));
  EXPECT_TRUE(manager->_links[0].Link);
  EXPECT_FALSE(Shown(huge));  // 20000x20000: refused from its header, stays hidden
  EXPECT_FALSE(manager->_links[1].CpTexture);
  EXPECT_FALSE(manager->_links[1].Link);  // a body with a line break in it is no address
  EXPECT_FALSE(Logged("\nforged"));       // logged escaped
  EXPECT_TRUE(Logged("\\x0aforged log line"));
  w.device().OpenURL("");
  // With no accepted link in its entry, the card opens nothing and sends no event.
  huge.OpenLink();
  EXPECT_EQ(w.device().lastOpenedURL(), "");
  EXPECT_TRUE(events.events().empty());
}

// The list has entries 0 and 1, so 7 lies past its end and -1 before its start. Both cards switch
// their image off, and pressing them does nothing.
TEST_F(CardTest, ACardBeyondTheListStaysHiddenAndDoesNothing) {
  LoadCp& beyond = Card(7);
  LoadCp& negative = Card(-1);
  for (int i = 0; i < 5; ++i) w.Frame(1.0f / 60);
  for (LoadCp* c : {&beyond, &negative}) {
    EXPECT_FALSE(c->YourRawImage->enabled());
    c->OpenLink();
  }
  EXPECT_EQ(w.device().lastOpenedURL(), "");
  EXPECT_TRUE(events.events().empty());
}

TEST(CrossPromotion, ShowsTheFirstPromotionObject) {
  World w;
  CrossPromotion& p = w.CreateObject("CrossPromotion").AddComponent<CrossPromotion>();
  p.CallCrossPromoAd();  // an empty list: nothing to do
  Object& first = w.CreateObject("First");
  Object& second = w.CreateObject("Second");
  first.SetActive(false);
  second.SetActive(false);
  // Both objects start hidden and only the first in the array is switched on. The second stays as
  // it was.
  p.AdsArray = {first, second};
  p.CallCrossPromoAd();
  EXPECT_TRUE(first.activeSelf());
  EXPECT_FALSE(second.activeSelf());
}

}  // namespace
}  // namespace tolvan
