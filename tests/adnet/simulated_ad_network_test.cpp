/*
 * Drives the simulated ad network through loading, showing and closing in a world stepped frame by
 * frame, and checks what its subscriber hears. Bench writes each event down as a line of text, so
 * a test can compare the whole history, order included. The network has to be initialised before a
 * load can succeed, and the events of a show arrive on later frames. The last test turns to the
 * scripted fake, which reports just what the test fires.
 */
#include "platform/adnet/simulated_ad_network.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnet/fake_ad_network.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Gives texts such as "failed r (no fill)" or "closed r left early". The kind indexes the table,
// so its order must match AdEventKind.
std::string Name(const AdEvent& e) {
  static const char* kinds[] = {"loaded", "failed", "shown", "rewarded", "closed"};
  std::string s = std::string(kinds[static_cast<int>(e.kind)]) + " " + e.unit;
  if (!e.message.empty()) s += " (" + e.message + ")";
  if (e.kind == AdEventKind::kClosed) s += e.watchedToEnd ? " watched" : " left early";
  return s;
}

// A network with its events written down, stepped a second at a time of unscaled time.
struct Bench {
  // Members are destroyed in reverse: the subscription first, then the network, then the list its
  // events are written to, and the world last.
  World w;
  std::vector<std::string> events;
  std::unique_ptr<SimulatedAdNetwork> net;
  AdSubscription sub;
  // Without a screen an ad plays out by itself and counts as watched to its end.
  explicit Bench(SimulatedAdSettings s = {}, std::shared_ptr<AdScreen> screen = nullptr) {
    net = std::make_unique<SimulatedAdNetwork>(w, s, std::move(screen));
    sub = net->Subscribe([this](const AdEvent& e) { events.push_back(Name(e)); });
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) w.Frame(kDt);
  }
  // Initialisation must finish within one second of frames. ASSERT_TRUE can only be used in a
  // function returning void, and it leaves this helper, not the test that called it.
  void Ready() {
    bool ready = false;
    net->Initialise([&] { ready = true; });
    Seconds(1);
    ASSERT_TRUE(ready);
  }
};

TEST(SimulatedAdNetwork, LoadsAfterInitialisingAndPaysARewardedAdWatchedToItsEnd) {
  Bench b;
  // Refused with a failed event, not dropped silently; it is the first entry in the list below.
  b.net->Load(AdFormat::kRewarded, "r");  // too early
  b.Ready();
  b.net->Load(AdFormat::kRewarded, "r");
  b.w.time().timeScale = 0;  // a paused game still loads: unscaled time
  EXPECT_FALSE(b.net->IsLoaded(AdFormat::kRewarded, "r"));
  b.Seconds(1.1);
  ASSERT_TRUE(b.net->IsLoaded(AdFormat::kRewarded, "r"));
  EXPECT_TRUE(b.net->Show(AdFormat::kRewarded, "r"));
  EXPECT_FALSE(b.net->Show(AdFormat::kRewarded, "r"));  // used up
  // The two are the early failure and the later load.
  EXPECT_EQ(b.events.size(), 2u);                       // nothing inside Show
  b.Seconds(0.1);
  EXPECT_EQ(b.events, (std::vector<std::string>{"failed r (the network is not initialised)", "loaded r", "shown r",
                                                "rewarded r", "closed r watched"}));
}

TEST(SimulatedAdNetwork, FillAndFailureFollowTheirSettingsAndTheSeed) {
  struct Case {
    double fill, failure;
    int loaded, noFill, errors;
  };
  // The last row has full fill and certain failure: the failure wins, and it is reported as a
  // network error, not as no fill.
  for (Case c : {Case{1, 0, 40, 0, 0}, Case{0, 0, 0, 40, 0}, Case{1, 1, 0, 0, 40}}) {
    SimulatedAdSettings s;
    s.fill = c.fill, s.failure = c.failure;
    Bench b(s);
    b.Ready();
    // Forty different units, so each load has its own outcome.
    for (int i = 0; i < 40; ++i) b.net->Load(AdFormat::kInterstitial, "i" + std::to_string(i));
    b.Seconds(1.1);
    int loaded = 0, noFill = 0, errors = 0;
    for (auto& e : b.events) {
      loaded += e.starts_with("loaded");
      noFill += e.ends_with("(no fill)");
      errors += e.ends_with("(network error)");
    }
    EXPECT_EQ(loaded, c.loaded) << c.fill << " " << c.failure;
    EXPECT_EQ(noFill, c.noFill);
    EXPECT_EQ(errors, c.errors);
  }
  // Half fill: the same seed gives the same loads, and some of each.
  std::vector<std::string> first;
  for (int run = 0; run < 2; ++run) {
    SimulatedAdSettings s;
    s.fill = 0.5, s.seed = 7;
    Bench b(s);
    b.Ready();
    for (int i = 0; i < 40; ++i) b.net->Load(AdFormat::kInterstitial, "i" + std::to_string(i));
    b.Seconds(1.1);
    if (run == 0) first = b.events;
    // The first run is compared with itself; the second, on a new world and network with the same
    // seed, is the real check.
    EXPECT_EQ(b.events, first);
  }
  int loaded = 0;
  for (auto& e : first) loaded += e.starts_with("loaded");
  // Half of 40 is 20, with a standard deviation of about 3, so these wide bounds only rule out a
  // fill that is ignored or lopsided.
  EXPECT_GT(loaded, 5);
  EXPECT_LT(loaded, 35);
}

// Stands for the full-screen ad screen: holds the ad until the test closes it.
struct HeldScreen : AdScreen {
  std::vector<AdShowing> shown;
  std::function<void(bool)> close;
  void Present(const AdShowing& ad, std::function<void(bool)> closed) override {
    shown.push_back(ad);
    close = std::move(closed);
  }
};

TEST(SimulatedAdNetwork, TheScreenDecidesWhenAnAdEndsAndWhetherItPays) {
  auto screen = std::make_shared<HeldScreen>();
  Bench b({}, screen);
  b.Ready();
  b.net->Load(AdFormat::kRewarded, "r");
  b.net->Load(AdFormat::kInterstitial, "i");
  b.Seconds(1.1);
  ASSERT_TRUE(b.net->Show(AdFormat::kRewarded, "r"));
  // Refused although it is loaded, and the refusal does not use it up: the same ad shows further
  // down.
  EXPECT_FALSE(b.net->Show(AdFormat::kInterstitial, "i"));  // one at a time
  ASSERT_EQ(screen->shown.size(), 1u);
  EXPECT_FALSE(screen->shown[0].skippable);
  EXPECT_EQ(screen->shown[0].seconds, 30);
  b.Seconds(0.1);
  screen->close(false);  // left early: no reward
  // This screen keeps its callback after a call, which is what lets the test close the same ad
  // twice.
  screen->close(true);   // a second close changes nothing
  b.Seconds(0.1);
  EXPECT_EQ(b.events, (std::vector<std::string>{"loaded r", "loaded i", "shown r", "closed r left early"}));
  EXPECT_TRUE(b.net->Show(AdFormat::kInterstitial, "i"));
  // The network goes while its ad is still up, so the callback held by the screen must do nothing
  // when called.
  b.net.reset();
  screen->close(true);  // the screen outlived the network
  b.w.Frame(kDt);
}

TEST(SimulatedAdNetwork, ADroppedSubscriptionHearsNothingAndConsentIsKept) {
  Bench b;
  b.net->SetMetadata("gdpr", "consent", "true");
  EXPECT_EQ(b.net->metadata().at("gdpr/consent"), "true");
  // Dropped before anything is loaded; with it in place the list would hold "loaded i".
  b.sub.Reset();
  b.Ready();
  b.net->Load(AdFormat::kInterstitial, "i");
  b.Seconds(1.1);
  EXPECT_TRUE(b.events.empty());
}

// Nothing happens in the fake by itself: initialising waits for FinishInitialising, and a load is
// merely recorded until SetLoaded makes the unit showable.
TEST(FakeAdNetwork, RecordsCallsAndDoesWhatTheTestSays) {
  FakeAdNetwork fake;
  AdNetwork& net = fake;
  std::vector<std::string> events;
  AdSubscription sub = net.Subscribe([&](const AdEvent& e) { events.push_back(Name(e)); });
  bool ready = false;
  net.Initialise([&] { ready = true; });
  EXPECT_FALSE(ready);
  fake.FinishInitialising();
  EXPECT_TRUE(ready && net.initialised());
  net.Load(AdFormat::kInterstitial, "i");
  EXPECT_FALSE(net.Show(AdFormat::kInterstitial, "i"));
  fake.SetLoaded(AdFormat::kInterstitial, "i");
  EXPECT_TRUE(net.Show(AdFormat::kInterstitial, "i"));
  fake.Fire({AdEventKind::kClosed, AdFormat::kInterstitial, "i", "", true});
  // Neither SetLoaded nor Show raised an event; only the fired one is heard.
  EXPECT_EQ(events, (std::vector<std::string>{"closed i watched"}));
  // The refused show is recorded like the one that succeeded, hence two show entries.
  EXPECT_EQ(fake.calls(), (std::vector<FakeAdNetwork::Call>{{"load", AdFormat::kInterstitial, "i"},
                                                            {"show", AdFormat::kInterstitial, "i"},
                                                            {"show", AdFormat::kInterstitial, "i"}}));
}

}  // namespace
}  // namespace tolvan
