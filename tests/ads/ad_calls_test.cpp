// The ad mediation: its memory gates, its start after consent, what it loads at start under
// the remote switches, the four interstitial flows and the native ad's icon.
#include <thread>

#include "ads/native_ad.h"
#include "platform/runtime/ui.h"
#include "tests/ads/ad_calls_fixture.h"

namespace tolvan {
namespace {

using test::AdGame;

// Both gates include their limit: 2048 MB passes the first and 2047 does not, while 1024 passes
// the second and 1023 does not. A device between the two, such as 2047 MB, counts as valid yet
// starts neither network.
TEST(AdCallsMemory, GatesAt2048And1024WithAnEventEachCall) {
  struct Case {
    int mb;
    bool sdk, device;
  } cases[] = {{1023, false, false}, {1024, false, true}, {2047, false, true}, {2048, true, true}};
  for (const Case& c : cases) {
    AdGame g({.memoryMB = c.mb});
    // The event list is compared whole below, so events recorded while the game was being built
    // have to go first.
    g.events->Clear();
    EXPECT_EQ(g.ads->IsValidSDK(), c.sdk) << c.mb;
    EXPECT_EQ(g.ads->IsValidDevice(), c.device) << c.mb;
    // The list is ordered, so the SDK question has to be asked before the device question for this
    // to match.
    EXPECT_EQ(g.events->events(),
              (std::vector<std::string>{c.sdk ? "ValidSDK" : "InValidSDK", c.device ? "ValidDevice" : "InValidDevice"}))
        << c.mb;
    g.Seconds(1);
    // Only a device that passes the network A gate starts either network.
    EXPECT_EQ(g.a().started(), c.sdk) << c.mb;
    EXPECT_EQ(g.b().initialized(), c.sdk) << c.mb;
  }
}

// 2047 MB is one below the gate. The request string carries the reward: "CASH 150" raises the cash
// by 150 with nothing presented, and the video still counts in videoAds.
TEST(AdCallsMemory, UnderTheGateARewardedRequestPaysAtOnceWithoutAnAd) {
  AdGame g({.memoryMB = 2047});
  g.Seconds(1);
  // Cash is read after the start-up second, so the difference measured later comes from the
  // request alone.
  const int cash = g.profile->GetCash();
  g.ads->RewardVideo("CASH 150");
  EXPECT_EQ(g.profile->GetCash(), cash + 150);
  EXPECT_EQ(g.screen->presented, 0);
  EXPECT_EQ(g.ads->videoAds, 1);
}

TEST(AdCallsStart, NothingStartsBeforeConsentAndBothNetworksGetIt) {
  AdGame g({.consentAtOnce = false});
  // With the switches already open, the missing consent is what must hold the start back in the
  // two seconds that follow.
  g.AllowAll();
  g.Seconds(2);
  EXPECT_FALSE(g.a().started());
  EXPECT_FALSE(g.b().initialized());
  EXPECT_EQ(g.Count("ValidSDK"), 0) << "start-up waits for the consent";
  g.consent->Grant();
  g.Seconds(1);
  EXPECT_TRUE(g.a().started());
  EXPECT_TRUE(g.b().initialized());
  EXPECT_EQ(g.b().gameId(), "game-7");
  EXPECT_EQ(g.a().metadata().at("gdpr/consent"), "true");
  EXPECT_EQ(g.b().metadata().at("gdpr/consent"), "true");
  // The checks below dereference both ads, so a missing one has to end the test here.
  ASSERT_TRUE(g.ads->rewardedAd && g.ads->interstitial);
  EXPECT_TRUE(g.ads->rewardedAd->IsLoaded());
  EXPECT_TRUE(g.ads->interstitial->IsLoaded());
}

// Interstitials need an id greater than the version: 2 against 1 preloads, while 1 against 1 and 0
// against 1 do not. Banners need exactly "true" or "True", with no trimming. With isAdBackendCall
// false neither value matters, so the last row gets both despite an id of 0 and an empty status.
TEST(AdCallsStart, TheSwitchesAtNetworkAStartDecidePreloadAndBannersForTheRun) {
  struct Case {
    const char* name;
    bool backend;
    float intersitialId, version;
    const char* banner;
    bool interstitial, banners;
  } cases[] = {
      {"allowed", true, 2, 1, "true", true, true},
      {"True", true, 2, 1, "True", true, true},
      {"id equal to version", true, 1, 1, "true", false, true},
      {"capitals", true, 2, 1, "TRUE", true, false},
      {"blanks", true, 2, 1, " true", true, false},
      {"line break", true, 2, 1, "true\n", true, false},
      {"not fetched yet", true, 0, 1, "", false, false},
      {"switches ignored", false, 0, 1, "", true, true},
  };
  for (const Case& c : cases) {
    // The switches are set after the game is built but before its first second runs, so network
    // A's start already sees them.
    AdGame g({.twoBanners = true});
    g.cp->isAdBackendCall = c.backend;
    g.cp->IntersitialID = c.intersitialId;
    g.cp->versionID = c.version;
    g.cp->getBannerStatus = c.banner;
    g.Seconds(1);
    EXPECT_EQ(g.ads->interstitial != nullptr, c.interstitial) << c.name;
    EXPECT_EQ(g.a().bannersOnScreen().size(), c.banners ? 2u : 0u) << c.name;
    // A switch that turns on later brings no banner this run.
    g.cp->getBannerStatus = "true";
    g.Seconds(1);
    // In the "capitals" row, for instance, the count stays 0 although the status has meanwhile
    // become "true".
    EXPECT_EQ(g.a().bannersOnScreen().size(), c.banners ? 2u : 0u) << c.name;
  }
}

// The mode has to reach every unit: both banners share one test unit, the interstitial and the
// rewarded ad have their own, and network B takes a flag instead of a unit.
TEST(AdCallsStart, TestModeUsesTheTestUnitsForBothBanners) {
  AdGame g({.testAds = true, .twoBanners = true});
  g.AllowAll();
  g.Seconds(1);
  ASSERT_TRUE(g.ads->bannerView1 && g.ads->bannerView2);
  EXPECT_EQ(g.ads->bannerView1->unitId(), AdCalls::kTestBannerUnit);
  EXPECT_EQ(g.ads->bannerView2->unitId(), AdCalls::kTestBannerUnit);
  EXPECT_EQ(g.ads->interstitial->unitId(), AdCalls::kTestInterstitialUnit);
  EXPECT_EQ(g.ads->rewardedAd->unitId(), AdCalls::kTestRewardedUnit);
  EXPECT_TRUE(g.b().testMode());
}

TEST(AdCallsStart, ASecondMediationGoesAndTheFirstStays) {
  AdGame g;
  // A Ref turns empty when its object is destroyed, so if the wrong mediation went, the
  // comparisons below would fail instead of using a dead pointer.
  Ref<AdCalls> first(g.ads);
  Object& o = g.w.CreateObject("AdCalls2");
  o.AddComponent<AdCalls>();
  g.Frames(2);
  EXPECT_EQ(AdCalls::instance.in(g.w), first.get());
  // The instance alone would not reveal a duplicate that lives on beside it, so the components are
  // counted too.
  EXPECT_EQ(g.w.FindObjectsOfType<AdCalls>().size(), 1u);
  g.Load("Menu");
  EXPECT_EQ(AdCalls::instance.in(g.w), first.get()) << "it survives scene changes";
}

enum class Shown { kNone, kA, kB };

// Network A's interstitial is known by its unit, and any other presented ad counts as B's. The
// presented count is not reset here, so kNone means that nothing has been shown since the game
// began, and after several ads the answer describes the last one.
Shown WhatShowed(AdGame& g) {
  if (g.screen->presented == 0) return Shown::kNone;
  return g.screen->last.unit == "inter-unit" ? Shown::kA : Shown::kB;
}

// A flow that reaches network A and finds nothing loaded asks for a new interstitial, even if B
// then shows: "A then B, B only" gives kB and a request. "B then A, both" stops at B and leaves
// A's ad alone. ShowInterstitialB does not fall back to A, so "B, not ready" shows and requests
// nothing although A is loaded.
TEST(AdCallsFlows, EachFlowTriesItsNetworksInItsOrder) {
  using Flow = void (AdCalls::*)();
  struct Case {
    const char* name;
    Flow flow;
    bool aLoaded, bReady;
    Shown shown;
    bool requestsA;  // a fresh interstitial is asked for
  } cases[] = {
      {"A, loaded", &AdCalls::ShowInterstitialA, true, true, Shown::kA, false},
      {"A, none", &AdCalls::ShowInterstitialA, false, true, Shown::kNone, true},
      {"A then B, A loaded", &AdCalls::ShowInterstitialAThenB, true, true, Shown::kA, false},
      {"A then B, B only", &AdCalls::ShowInterstitialAThenB, false, true, Shown::kB, true},
      {"A then B, neither", &AdCalls::ShowInterstitialAThenB, false, false, Shown::kNone, true},
      {"B then A, both", &AdCalls::ShowInterstitialBThenA, true, true, Shown::kB, false},
      {"B then A, A only", &AdCalls::ShowInterstitialBThenA, true, false, Shown::kA, false},
      {"B then A, neither", &AdCalls::ShowInterstitialBThenA, false, false, Shown::kNone, true},
      {"B, ready", &AdCalls::ShowInterstitialB, true, true, Shown::kB, false},
      {"B, not ready", &AdCalls::ShowInterstitialB, true, false, Shown::kNone, false},
  };
  for (const Case& c : cases) {
    // Loads end after 0.1 s, well within the second that follows, so every flow meets a settled
    // state: loaded or failed.
    AdGame g({.knobsA = c.aLoaded ? R"({"loadDelay":0.1})" : R"({"loadDelay":0.1,"failLoad":true})",
              .knobsB = c.bReady ? R"({"loadDelay":0.1})" : R"({"loadDelay":0.1,"failLoad":true})"});
    g.AllowAll();
    g.Seconds(1);
    // A request puts a new object in this field, so comparing it before and after the flow tells
    // whether one was made.
    auto before = g.ads->interstitial;
    (g.ads->*c.flow)();
    EXPECT_EQ(WhatShowed(g), c.shown) << c.name;
    EXPECT_EQ(g.ads->interstitial != before, c.requestsA) << c.name;
    EXPECT_EQ(g.ads->interstitialsShown(), c.shown == Shown::kNone ? 0 : 1) << c.name;
    // Closing an interstitial of network A asks for the next one.
    if (c.shown == Shown::kA) {
      ASSERT_TRUE(g.screen->Close(true));
      // The replacement is looked for two frames after the close, not straight after it.
      g.Frames(2);
      EXPECT_NE(g.ads->interstitial, before) << c.name;
    }
  }
}

TEST(AdCallsFlows, TheGatesStopEveryFlowBeforeItShowsOrLoads) {
  struct Case {
    const char* name;
    AdGame::Options opt;
    std::function<void(AdGame&)> set;
  } cases[] = {
      {"under 2048 MB", {.memoryMB = 2047}, [](AdGame& g) { g.AllowAll(); }},
      {"cross-promotion check", {.checkCrossPromo = true}, [](AdGame& g) { g.AllowAll(); }},
      {"no switches manager", {.withCpManager = false}, [](AdGame&) {}},
      {"id equal to version",
       {},
       [](AdGame& g) {
         // Everything is allowed first, then the id is pulled back to the version. Equal is not
         // greater, so that one switch is what stops the flows in this row.
         g.AllowAll();
         g.cp->IntersitialID = g.cp->versionID;
       }},
  };
  for (const Case& c : cases) {
    for (auto flow : {&AdCalls::ShowInterstitialA, &AdCalls::ShowInterstitialAThenB, &AdCalls::ShowInterstitialBThenA,
                      &AdCalls::ShowInterstitialB}) {
      // Each flow gets a game of its own, so an ad shown by one could not be blamed on the next.
      AdGame g(c.opt);
      c.set(g);
      g.Seconds(1);
      auto before = g.ads->interstitial;
      (g.ads->*flow)();
      EXPECT_EQ(g.screen->presented, 0) << c.name;
      // An unchanged field shows that the gate comes before the request as well as before the
      // show.
      EXPECT_EQ(g.ads->interstitial, before) << c.name;
    }
  }
}

// Without a preload, the first call to flow A can only ask for an ad, and a later call shows it.
// Network B does not depend on that preload, so it can fill in as soon as the switch arrives.
TEST(AdCallsFlows, AFlowLaterFindsNoneLoadedOnceTheSwitchArrivesAndAsksForOne) {
  AdGame g;
  g.Seconds(1);  // network A started before the switch came
  EXPECT_EQ(g.ads->interstitial, nullptr);
  g.AllowAll();
  g.ads->ShowInterstitialBThenA();
  EXPECT_EQ(WhatShowed(g), Shown::kB);
  // B's ad has to leave the screen before flow A is tried.
  g.screen->Close(true);
  g.Frames(2);
  g.ads->ShowInterstitialA();
  ASSERT_NE(g.ads->interstitial, nullptr) << "none loaded: one is asked for";
  g.Seconds(1);
  g.ads->ShowInterstitialA();
  // Something was already presented by B, so it is the last unit that proves this second ad came
  // from A.
  EXPECT_EQ(WhatShowed(g), Shown::kA);
}

TEST(AdCallsNative, TheIconLandsOnTheImageFromTheFrameNotTheReportThread) {
  AdGame g;
  g.Seconds(1);
  Object& icon = g.w.CreateObject("NativeIcon");
  Image& image = icon.AddComponent<Image>();
  // The image starts fully transparent, and an alpha of 1 later shows that the icon's arrival made
  // it visible.
  image.color = Color{1, 1, 1, 0};
  Object& badge = g.w.CreateObject("AdsText", &icon);
  badge.SetActive(false);
  icon.AddComponent<NativeAd>().AdsText = ObjectRef(&badge);
  g.Frames(1);
  EXPECT_EQ(g.ads->RawImg.get(), &icon);
  // The report comes on a thread of the network's own; the frame puts it on screen.
  for (int i = 0; i < 200 && !g.ads->nativeAd(); ++i) {
    // The report needs real time and the game needs frames, so each round gives both. The loop
    // ends as soon as the ad is there, or after 200 rounds, which is at least 200 ms of sleep.
    g.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto ad = g.ads->nativeAd();
  ASSERT_NE(ad, nullptr);
  // The ad can become visible to the test between two frames, so one more frame is run to put the
  // icon on the image.
  g.Frames(1);
  EXPECT_FALSE(g.ads->unifiedNativeAdLoaded());
  EXPECT_EQ(image.picture, ad->GetIconTexture());
  EXPECT_EQ(image.color.a, 1.0f);
  EXPECT_TRUE(badge.activeSelf());
  EXPECT_EQ(ad->iconView(), &icon);
}

}  // namespace
}  // namespace tolvan
