// Networks A and B of our own: their operations, their knobs, the consent gate on their start,
// and the native report's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/adnet/ad_consent.h"
#include "platform/adnet/ad_network_a.h"
#include "platform/adnet/ad_network_b.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Steps whole frames, rounded to the nearest: 1.05 s is 63 frames. The added half keeps a product
// that lands just under a whole number from losing a frame.
void Seconds(World& w, double s) {
  for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) w.Frame(kDt);
}

// A screen the test closes by hand, watched to the end or left early.
struct HeldScreen : AdScreen {
  // Stays set after a call, and the next Present replaces it; the argument says whether the ad was
  // watched to its end.
  std::function<void(bool)> close;
  AdShowing last;
  void Present(const AdShowing& ad, std::function<void(bool)> closed) override {
    last = ad;
    close = std::move(closed);
  }
};

// Each row pairs a settings text with the knobs expected from it. Row four has a fill above 1, a
// negative delay, and a string and a number where booleans belong; row five has a quoted number
// and 1e400, which no double can hold. Every one of those falls back to its default on its own.
TEST(NetworkKnobs, ReadFromTheSettingsWithDefaultsForAnythingUnusable) {
  struct Case {
    const char* json;
    double fill, delay;
    bool failLoad, failShow;
  } cases[] = {
      {"", 1, 1, false, false},
      {"[1,2]", 1, 1, false, false},
      {R"({"fill":0.25,"loadDelay":3,"failLoad":true,"failShow":true})", 0.25, 3, true, true},
      {R"({"fill":2,"loadDelay":-1,"failLoad":"yes","failShow":1})", 1, 1, false, false},
      {R"({"fill":"0.5","loadDelay":1e400})", 1, 1, false, false},
  };
  for (const Case& c : cases) {
    NetworkKnobs k = ParseNetworkKnobs(c.json);
    EXPECT_EQ(k.fill, c.fill) << c.json;
    EXPECT_EQ(k.loadDelay, c.delay) << c.json;
    EXPECT_EQ(k.failLoad, c.failLoad) << c.json;
    EXPECT_EQ(k.failShow, c.failShow) << c.json;
  }
}

// The delay counts from the consent, not from Initialize. Five seconds without consent is well
// past the two-second knob, so a network still waiting there is held by the gate alone; after
// Grant it starts between 1.9 and 2.1 seconds.
TEST(AdNetworkA, StartsOnlyAfterConsentAndLoadsAfterItsDelay) {
  World w;
  AdConsent* consent = nullptr;
  w.scenes().Register(
      "S", [&](World& world, Scene&) { consent = &world.CreateObject("AdConsent").AddComponent<AdConsent>(); });
  w.scenes().LoadScene(0);
  w.Frame(kDt);
  // The pointer is filled by the scene's builder and dereferenced below, so the test stops here if
  // the builder has not run.
  ASSERT_NE(consent, nullptr);
  AdNetworkA a(w, ParseNetworkKnobs(R"({"loadDelay":2})"));
  a.GateOn(*consent);
  bool started = false;
  a.Initialize([&] { started = true; });
  Seconds(w, 5);
  EXPECT_FALSE(started) << "no ad network starts before the player accepts";
  consent->Grant();
  // Checked before another frame is stepped: granting consent passes it to the gated network at
  // once, under category and key joined by a slash.
  EXPECT_EQ(a.metadata().at("gdpr/consent"), "true");
  Seconds(w, 1.9);
  EXPECT_FALSE(started);
  Seconds(w, 0.2);
  EXPECT_TRUE(started);

  // A load waits out the same knob as the start, counted from LoadAd.
  auto inter = a.CreateInterstitial("inter");
  inter->LoadAd();
  Seconds(w, 1.9);
  EXPECT_FALSE(inter->IsLoaded());
  Seconds(w, 0.2);
  EXPECT_TRUE(inter->IsLoaded());
}

// A started network A with the given knobs and a screen the test closes.
struct StartedA {
  // Declared first, so the world exists before the network that is built on it and is destroyed
  // after it.
  World w;
  std::shared_ptr<HeldScreen> screen = std::make_shared<HeldScreen>();
  AdNetworkA a;
  // No consent gate is attached, so Initialize begins at once. The 1.1 seconds cover the
  // one-second delay, which holds for each knob text passed in here; a longer loadDelay would need
  // a longer wait.
  explicit StartedA(const char* knobs) : a(w, ParseNetworkKnobs(knobs), screen) {
    a.Initialize([] {});
    Seconds(w, 1.1);
  }
};

TEST(AdNetworkA, ARewardedAdLeftEarlyPaysNothingAndOneWatchedPaysOnceBeforeItCloses) {
  StartedA s(R"({"loadDelay":1})");
  ASSERT_TRUE(s.a.started());
  // Each pass creates its own ad, since one showing uses an ad up.
  for (bool watched : {false, true}) {
    auto ad = s.a.CreateRewardedAd("rewarded");
    std::vector<std::string> heard;
    ad->OnUserEarnedReward = [&] { heard.push_back("earned"); };
    ad->OnAdClosed = [&] { heard.push_back("closed"); };
    ad->LoadAd();
    Seconds(s.w, 1.1);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_TRUE(s.a.showing());
    EXPECT_EQ(s.screen->last.format, AdFormat::kRewarded);
    ad->Show();  // already on screen: nothing more
    s.screen->close(watched);
    EXPECT_TRUE(heard.empty()) << "reports wait for the frame";
    s.w.Frame(kDt);
    // Order matters as well as content: the reward has to come before the close, so a handler of
    // the close can already count on it.
    EXPECT_EQ(heard, watched ? (std::vector<std::string>{"earned", "closed"}) : (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(ad->IsLoaded()) << "an ad is used up by its showing";
  }
}

TEST(AdNetworkA, TheKnobsFailLoadsFailShowsAndSetTheFill) {
  {
    StartedA s(R"({"failLoad":true})");
    auto ad = s.a.CreateInterstitial("i");
    std::string failed;
    ad->OnAdFailedToLoad = [&](const std::string& m) { failed = m; };
    ad->LoadAd();
    Seconds(s.w, 1.1);
    EXPECT_FALSE(ad->IsLoaded());
    // The failure is reported only after the load delay, with the text a listener gets.
    EXPECT_EQ(failed, "network error");
  }
  {
    StartedA s(R"({"failShow":true})");
    auto ad = s.a.CreateRewardedAd("r");
    bool earned = false, closed = false;
    ad->OnUserEarnedReward = [&] { earned = true; };
    // The test never closes the screen here, so this report can only come from the network itself
    // after the failed show.
    ad->OnAdClosed = [&] { closed = true; };
    ad->LoadAd();
    Seconds(s.w, 1.1);
    ad->Show();
    s.w.Frame(kDt);
    EXPECT_FALSE(s.a.showing());
    EXPECT_TRUE(closed) << "a failed show closes, so the game loads another";
    EXPECT_FALSE(earned);
  }
  for (double fill : {0.0, 0.5, 1.0}) {
    StartedA s(fill == 0 ? R"({"fill":0})" : fill == 1 ? R"({"fill":1})" : R"({"fill":0.5})");
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
      auto ad = s.a.CreateInterstitial("i");
      ad->LoadAd();
      // 63 frames, just past the 60-frame delay, so each load has settled before it is counted.
      Seconds(s.w, 1.05);
      filled += ad->IsLoaded();
    }
    // Half fill is random: 200 loads give 100 on average with a standard deviation of about 7, so
    // 25 either way leaves some 3.5 deviations. Fills of 0 and 1 leave nothing to chance and must
    // give exactly 0 and 200.
    if (fill == 0.5)
      EXPECT_NEAR(filled, 100, 25);
    else
      EXPECT_EQ(filled, fill * 200);
  }
}

TEST(AdNetworkA, BannersShowAtTheirAnchorsUntilHiddenOrDestroyed) {
  StartedA s("{}");
  auto top = s.a.CreateBanner("b1", AdNetworkA::AdSize::kBanner, AdNetworkA::AdPosition::kTop);
  auto corner = s.a.CreateBanner("b2", AdNetworkA::AdSize::kSmartBanner, AdNetworkA::AdPosition::kBottomRight);
  top->LoadAd();
  corner->LoadAd();
  EXPECT_TRUE(s.a.bannersOnScreen().empty()) << "a banner shows once loaded";
  Seconds(s.w, 1.1);
  ASSERT_EQ(s.a.bannersOnScreen().size(), 2u);
  top->Hide();
  ASSERT_EQ(s.a.bannersOnScreen().size(), 1u);
  EXPECT_EQ(s.a.bannersOnScreen()[0]->position(), AdNetworkA::AdPosition::kBottomRight);
  // A hidden banner stays loaded, so Show brings it back without another LoadAd or a frame in
  // between. With the corner banner destroyed, the one left on screen is this one.
  top->Show();
  corner->Destroy();
  ASSERT_EQ(s.a.bannersOnScreen().size(), 1u);
  top.reset();  // dropped by the game: gone from the screen
  EXPECT_TRUE(s.a.bannersOnScreen().empty());
}

TEST(AdNetworkA, TheNativeAdReportComesOnAnotherThreadAndOnlyRaisesAFlag) {
  StartedA s("{}");
  // The only variable both threads may touch at the same time; the two plain ones below are read
  // by the test only after this turns true.
  std::atomic<bool> loaded{false};
  std::thread::id reportedOn;
  std::shared_ptr<AdNetworkA::NativeAd> ad;
  auto loader = s.a.CreateNativeAdLoader("native");
  loader->OnUnifiedNativeAdLoaded = [&](std::shared_ptr<AdNetworkA::NativeAd> a) {
    reportedOn = std::this_thread::get_id();
    ad = std::move(a);
    // Stored last: it publishes the thread id and the ad written above, so a reader that has seen
    // true also sees both of them.
    loaded.store(true);
  };
  loader->LoadAd();
  Seconds(s.w, 1.1);
  // The report's thread runs on its own time, not the game's: wait for it (bounded).
  for (int i = 0; i < 5000 && !loaded.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(loaded.load());
  // Compared with the thread that steps the world, which is the one running this test.
  EXPECT_NE(reportedOn, std::this_thread::get_id());
  ASSERT_NE(ad->GetIconTexture(), nullptr);
  EXPECT_GT(ad->GetIconTexture()->width, 0);
  Object& view = s.w.CreateObject("RawImg");
  EXPECT_TRUE(ad->RegisterIconImageGameObject(view));
  EXPECT_EQ(ad->iconView(), &view);
}

// Network B, started, with what its listener heard.
struct StartedB {
  World w;
  std::shared_ptr<HeldScreen> screen = std::make_shared<HeldScreen>();
  AdNetworkB b;
  std::vector<std::string> heard;
  std::shared_ptr<AdNetworkB::Listener> token;
  // The listener's callbacks capture this object, so it must stay where it was built. They are
  // added before Initialize so that the first ready reports are heard.
  explicit StartedB(const char* knobs) : b(w, ParseNetworkKnobs(knobs), screen) {
    AdNetworkB::Listener l;
    l.OnReady = [this](const std::string& p) { heard.push_back("ready " + p); };
    l.OnError = [this](const std::string& m) { heard.push_back("error " + m); };
    l.OnStarted = [this](const std::string& p) { heard.push_back("started " + p); };
    l.OnFinished = [this](const std::string& p, AdNetworkB::ShowResult r) {
      // Indexed by the enum's value, so the order here must match ShowResult: failed 0, skipped 1,
      // finished 2.
      static const char* names[] = {"failed", "skipped", "finished"};
      heard.push_back("finished " + p + " " + names[static_cast<int>(r)]);
    };
    token = b.AddListener(l);
    b.Initialize("game-1", true);
    Seconds(w, 1.1);
  }
};

// Both placements load from Initialize alone, with no load call by the game, and refill by
// themselves after a showing.
TEST(AdNetworkB, PlacementsGetReadyShowReportAndRefill) {
  StartedB s("{}");
  EXPECT_TRUE(s.b.initialized());
  EXPECT_EQ(s.b.gameId(), "game-1");
  EXPECT_EQ(s.heard, (std::vector<std::string>{"ready video", "ready rewardedVideo"}));
  ASSERT_TRUE(s.b.IsReady());
  ASSERT_TRUE(s.b.IsReady("rewardedVideo"));
  EXPECT_FALSE(s.b.IsReady("elsewhere"));
  // Drops the two ready reports from the start, so the final list covers just the shows and their
  // refills.
  s.heard.clear();

  s.b.Show("rewardedVideo");
  EXPECT_FALSE(s.b.IsReady("rewardedVideo"));
  s.w.Frame(kDt);
  s.screen->close(false);  // left early: a skip
  s.w.Frame(kDt);
  // Without a name the placement called video plays, as the expected list shows.
  s.b.Show();
  s.w.Frame(kDt);
  s.screen->close(true);
  Seconds(s.w, 1.1);
  // A skip and a full watch both arrive through OnFinished and differ only in the result. The
  // rewarded placement was shown first, so it is ready again first.
  EXPECT_EQ(s.heard,
            (std::vector<std::string>{"started rewardedVideo", "finished rewardedVideo skipped", "started video",
                                      "finished video finished", "ready rewardedVideo", "ready video"}));
}

TEST(AdNetworkB, TheKnobsFailLoadsAndShows) {
  {
    StartedB s(R"({"failLoad":true})");
    EXPECT_FALSE(s.b.IsReady());
    // One error for each of the two placements; the message does not say which.
    EXPECT_EQ(s.heard, (std::vector<std::string>{"error network error", "error network error"}));
  }
  {
    StartedB s(R"({"failShow":true})");
    s.heard.clear();
    s.b.Show();
    s.w.Frame(kDt);
    EXPECT_FALSE(s.b.showing());
    // A failed show reports its result without a started report before it.
    EXPECT_EQ(s.heard, (std::vector<std::string>{"finished video failed"}));
  }
  {
    StartedB s(R"({"fill":0})");
    EXPECT_FALSE(s.b.IsReady());
    // No fill is silent in this network: nothing becomes ready, yet no error is reported, unlike a
    // failed load.
    EXPECT_TRUE(s.heard.empty());
  }
}

}  // namespace
}  // namespace tolvan
