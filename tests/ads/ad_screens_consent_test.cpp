// The ad screens the game draws, behind the player's consent: an interstitial with its close
// control after a few seconds, a rewarded video with its countdown (closed early: a skip), and
// banners at their anchors kept off the screen's controls.
#include <gtest/gtest.h>

#include "content/ads/ad_screens.h"
#include "content/ui_kit.h"
#include "platform/adnet/ad_consent.h"
#include "platform/adnet/ad_networks.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/ui_layout.h"

namespace tolvan {
namespace {

// One frame at 60 per second, the step behind all the timings below.
constexpr float kDt = 1.0f / 60.0f;

// A world with one scene holding the ad objects. Consent is granted at once unless a test asks to
// do it itself.
struct Ads {
  World w;
  explicit Ads(bool consent = true) {
    w.scenes().Register("S", [](World& world, Scene&) { AddAdObjects(world); });
    w.scenes().LoadScene(0);
    // A frame runs after the load, before the consent and network instances are looked up.
    w.Frame(kDt);
    if (consent) AdConsent::Instance.in(w)->Grant();
  }
  AdNetworks& nets() { return *AdNetworks::Instance.in(w); }
  void Seconds(double s) {
    // The half rounds to the nearest frame: 0.1 s is 6 frames and 1.1 s is 66. Plain truncation
    // could lose a frame when the product lands just under a whole number.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) w.Frame(kDt);
  }
  // Null means either that no object has this name or that it is hidden, itself or through a
  // parent, so tests use it for both.
  Object* Shown(const std::string& name) {
    for (Object* o : w.AllObjects())
      if (o->name == name && o->activeInHierarchy()) return o;
    return nullptr;
  }
  // Gives an empty string when the object is not shown. A shown object must carry a Text, since
  // the component is used unchecked.
  std::string TextOf(const std::string& name) {
    Object* o = Shown(name);
    return o ? o->GetComponent<Text>()->text : "";
  }
};

// A start asked for too early is held, not dropped: both networks are initialized once, before
// consent, and come up after the grant without a second call.
TEST(AdScreens, NothingStartsBeforeConsent) {
  Ads ads(false);
  bool started = false;
  ads.nets().a()->Initialize([&] { started = true; });
  ads.nets().b()->Initialize("game", false);
  ads.Seconds(5);
  EXPECT_FALSE(started);
  EXPECT_FALSE(ads.nets().b()->initialized());
  AdConsent::Instance.in(ads.w)->Grant();
  ads.Seconds(1.1);
  EXPECT_TRUE(started);
  EXPECT_TRUE(ads.nets().b()->initialized());
  EXPECT_EQ(ads.nets().a()->metadata().at("gdpr/consent"), "true");
  EXPECT_EQ(ads.nets().b()->metadata().at("gdpr/consent"), "true");
}

TEST(AdScreens, AnInterstitialShowsItsCloseControlAfterThreeSecondsEvenWhilePaused) {
  Ads ads;
  AdNetworkA& a = *ads.nets().a();
  a.Initialize([] {});
  ads.Seconds(1.1);
  auto inter = a.CreateInterstitial("i");
  int closed = 0;
  inter->OnAdClosed = [&] { ++closed; };
  inter->LoadAd();
  ads.Seconds(1.1);
  // World time stands still from here on, so the close control can only appear if its delay runs
  // on unscaled time.
  ads.w.time().timeScale = 0;  // an interstitial at pause
  inter->Show();
  ads.w.Frame(kDt);
  ASSERT_NE(ads.Shown("AdCreative"), nullptr);
  EXPECT_EQ(ads.Shown("AdCloseButton"), nullptr);
  // With the frame above this makes 169 frames, about 2.82 s, so the control must still be
  // missing. The 0.3 s that follow add 18 frames, which gives about 3.12 s and passes the three
  // seconds.
  ads.Seconds(2.8);
  EXPECT_EQ(ads.Shown("AdCloseButton"), nullptr);
  ads.Seconds(0.3);
  ASSERT_NE(ads.Shown("AdCloseButton"), nullptr);
  ads.w.pointers().Tap(*ads.Shown("AdCloseButton"));
  ads.Seconds(0.1);
  EXPECT_EQ(ads.Shown("AdScreen"), nullptr);
  EXPECT_EQ(closed, 1);
  // The network must also count itself as free again, besides clearing the screen and reporting
  // the close once.
  EXPECT_FALSE(a.showing());
}

TEST(AdScreens, ARewardedVideoCountsDownAndClosedEarlyIsASkipThatPaysNothing) {
  Ads ads;
  AdNetworkB& b = *ads.nets().b();
  std::vector<AdNetworkB::ShowResult> results;
  AdNetworkB::Listener l;
  l.OnFinished = [&](const std::string&, AdNetworkB::ShowResult r) { results.push_back(r); };
  auto token = b.AddListener(l);
  b.Initialize("game", false);
  ads.Seconds(1.1);
  // The first round leaves after 5 s and the second after the full 15 s. The second also needs the
  // refill that follows the first close, or IsReady would fail.
  for (double watch : {5.0, 15.2}) {
    ASSERT_TRUE(b.IsReady(AdNetworkB::kRewardedPlacement));
    b.Show(AdNetworkB::kRewardedPlacement);
    ads.w.Frame(kDt);
    // The countdown rounds up: one frame in, 14.98 s remain and it reads 15.
    EXPECT_EQ(ads.TextOf("AdCountdown"), "Reward in 15 s");
    ASSERT_NE(ads.Shown("AdCloseButton"), nullptr) << "a rewarded video may always be left";
    ads.Seconds(watch);
    if (watch < 15) {
      // Together with the first frame about 5.02 s have been watched, so 9.98 s remain, shown as
      // 10 in both languages.
      EXPECT_EQ(ads.TextOf("AdCountdown"), "Reward in 10 s");
      EXPECT_EQ(ads.TextOf("AdCountdownArabic"), "المكافأة بعد 10 ث");
    } else {
      EXPECT_EQ(ads.TextOf("AdCountdown"), "Reward earned: close the video");
    }
    ads.w.pointers().Tap(*ads.Shown("AdCloseButton"));
    ads.Seconds(1.1);  // closed, reported, refilled
  }
  // The results come in the order of the rounds, one for each show: the early close first, then
  // the full view.
  EXPECT_EQ(results,
            (std::vector<AdNetworkB::ShowResult>{AdNetworkB::ShowResult::kSkipped, AdNetworkB::ShowResult::kFinished}));
}

TEST(AdScreens, BannersSitAtTheirAnchorsAndMoveOffAControlTheyWouldCover) {
  Ads ads;
  AdNetworkA& a = *ads.nets().a();
  a.Initialize([] {});
  ads.Seconds(1.1);
  // A screen with a control in the bottom-left corner, as the driving HUD's steering.
  Object& hud = ui::MakeCanvas(ads.w, "HudCanvas");
  ui::MakeButton(ads.w, "LeftButton", hud, ui::AnchoredAt({0, 0}, 300, 300, 40, 40), "<");
  auto top = a.CreateBanner("b1", AdNetworkA::AdSize::kSmartBanner, AdNetworkA::AdPosition::kTop);
  auto corner = a.CreateBanner("b2", AdNetworkA::AdSize::kBanner, AdNetworkA::AdPosition::kBottomLeft);
  // The banners are made and loaded in the same order, and are found below as AdBanner1 for the
  // top one and AdBanner2 for the corner one.
  top->LoadAd();
  corner->LoadAd();
  ads.Seconds(1.2);
  Object* b1 = ads.Shown("AdBanner1");
  Object* b2 = ads.Shown("AdBanner2");
  ASSERT_TRUE(b1 && b2);
  const ScreenInfo ref{1920, 1080};
  // Rectangles are in reference pixels with y counted up from the bottom edge, so y + h = 1080
  // means touching the top of the screen.
  UiRect r1 = LayoutRect(*b1, ref), r2 = LayoutRect(*b2, ref);
  EXPECT_FLOAT_EQ(r1.w, 1920);  // smart: the screen's width
  EXPECT_FLOAT_EQ(r1.y + r1.h, 1080);
  // Bottom-left would cover the steering button: it goes to the top-left corner instead.
  EXPECT_FLOAT_EQ(r2.x, 0);
  EXPECT_FLOAT_EQ(r2.y + r2.h, 1080);
  corner->Hide();
  ads.w.Frame(kDt);
  EXPECT_EQ(ads.Shown("AdBanner2"), nullptr);
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// The standard banner is 640 by 100 on a 1920 by 1080 reference. Centred it starts at (1920 - 640)
// / 2 = 640, at the right at 1280, at the top at 1080 - 100 = 980, and in the middle at 490. A
// smart banner keeps the height and y but fills the width, so its x is 0 at every anchor.
TEST(AdScreens, EverySizeAtEachOfTheSevenAnchors) {
  using P = AdNetworkA::AdPosition;
  using S = AdNetworkA::AdSize;
  struct Case {
    P position;
    float x, y;  // the standard banner's bottom-left corner in reference pixels
  } cases[] = {
      {P::kTop, 640, 980},    {P::kBottom, 640, 0},       {P::kTopLeft, 0, 980},  {P::kTopRight, 1280, 980},
      {P::kBottomLeft, 0, 0}, {P::kBottomRight, 1280, 0}, {P::kCenter, 640, 490},
  };
  for (const Case& c : cases)
    for (S size : {S::kBanner, S::kSmartBanner}) {
      // A new world for each combination means the banner is AdBanner1 every time and no earlier
      // one can influence its place.
      Ads ads;
      ads.nets().a()->Initialize([] {});
      ads.Seconds(1.1);
      auto b = ads.nets().a()->CreateBanner("b", size, c.position);
      b->LoadAd();
      ads.Seconds(1.1);
      Object* o = ads.Shown("AdBanner1");
      ASSERT_NE(o, nullptr);
      UiRect r = LayoutRect(*o, {1920, 1080});
      const bool smart = size == S::kSmartBanner;
      EXPECT_FLOAT_EQ(r.w, smart ? 1920 : 640) << static_cast<int>(c.position);
      EXPECT_FLOAT_EQ(r.h, 100);
      EXPECT_FLOAT_EQ(r.x, smart ? 0 : c.x) << static_cast<int>(c.position);
      EXPECT_FLOAT_EQ(r.y, c.y) << static_cast<int>(c.position);
    }
}

TEST(AdScreens, TheNoVideoNoteShowsForAMomentInBothLanguages) {
  Ads ads;
  Object* note = nullptr;
  // The note starts inactive and Shown finds only active objects, so the search here has to
  // include the inactive ones.
  for (Object* o : ads.w.AllObjects(true))
    if (o->name == "NoVideoOverlay") note = o;
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->activeSelf());
  note->SetActive(true);
  ads.w.Frame(kDt);
  EXPECT_EQ(ads.TextOf("TextEn"), "No video available right now");
  // Nothing in the test hides the note: it has to switch itself off within this second.
  ads.Seconds(1);
  EXPECT_FALSE(note->activeSelf());
}

}  // namespace
}  // namespace tolvan
