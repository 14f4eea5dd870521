// The privacy panel in the real boot chain, on a first start and on later ones, and the
// self-hiding ad overlay on game time.
#include <gtest/gtest.h>

#include <functional>

#include "ads/disable_ad_ui.h"
#include "ads/privacy_policy.h"
#include "content/game_scenes.h"
#include "platform/adnet/ad_consent.h"
#include "platform/adnet/fake_ad_network.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/ui_layout.h"
#include "platform/store/encrypted_prefs.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// One app start over a profile that outlives it, with two fake networks whose start waits on
// the consent, as the ad mediation's will.
struct Start {
  World w;
  FakeAdNetwork a, b;
  int started = 0;
  explicit Start(std::shared_ptr<MemoryPrefs> plain, const std::string& policyAddress = "") {
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(7);
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    w.log().SetSink([](const std::string&) {});
    w.device().settings["privacyPolicyAddress"] = policyAddress;
    RegisterScenes(w);
    w.scenes().LoadScene(0);
    w.Frame(kDt);
    AdConsent* consent = AdConsent::Instance.in(w);
    EXPECT_NE(consent, nullptr);
    if (!consent) return;
    for (FakeAdNetwork* n : {&a, &b})
      consent->AddNetwork(
          [n](const std::string& c, const std::string& k, const std::string& v) { n->SetMetadata(c, k, v); });
    consent->WhenGranted([this] { ++started; });
  }
  Object* FindAny(const std::string& name) {
    for (Object* o : w.AllObjects(true))
      if (o->name == name) return o;
    return nullptr;
  }
  bool Shown(const std::string& name) {
    Object* o = FindAny(name);
    return o && o->activeInHierarchy();
  }
  void Tap(const std::string& name) {
    Object* o = FindAny(name);
    ASSERT_TRUE(o && o->activeInHierarchy()) << name;
    w.pointers().Tap(*o);
    w.Frame(kDt);
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) w.Frame(kDt);
  }
  bool Loaded(const std::string& scene) { return w.scenes().GetSceneByName(scene) != nullptr; }
  std::string Consent(const FakeAdNetwork& n) {
    auto it = n.metadata().find("gdpr/consent");
    return it == n.metadata().end() ? "" : it->second;
  }
};

TEST(PrivacyConsent, FirstStartHoldsTheGameAndTheAdsUntilAccepted) {
  auto plain = std::make_shared<MemoryPrefs>();
  Start s(plain);
  EXPECT_TRUE(s.Shown("PrivacyPolicy"));
  EXPECT_FALSE(s.Shown("SplashPanel"));
  s.Seconds(10);  // far past the splash's 3 s: nothing moves on while the panel waits
  EXPECT_FALSE(s.Loaded("Preload"));
  EXPECT_EQ(s.started, 0);
  EXPECT_EQ(s.Consent(s.a), "");
  EXPECT_EQ(s.Consent(s.b), "");
  EXPECT_FALSE(plain->FindInt("PolicyAgreed").has_value());

  s.Tap("OnClickContinueButton");
  EXPECT_FALSE(s.Shown("PrivacyPolicy"));
  EXPECT_TRUE(s.Shown("SplashPanel"));
  EXPECT_EQ(plain->GetInt("PolicyAgreed"), 1);
  EXPECT_EQ(s.Consent(s.a), "true");
  EXPECT_EQ(s.Consent(s.b), "true");
  EXPECT_EQ(s.started, 1);
  // The splash's own 3 s start now.
  s.Seconds(2.8);
  EXPECT_FALSE(s.Loaded("Preload"));
  s.Seconds(0.3);
  EXPECT_TRUE(s.Loaded("Preload"));
}

TEST(PrivacyConsent, DecliningQuitsWithNothingStoredOrHandedOver) {
  auto plain = std::make_shared<MemoryPrefs>();
  Start s(plain);
  s.Tap("OnClickQuitButton");
  EXPECT_TRUE(s.w.device().quitRequested());
  EXPECT_FALSE(plain->FindInt("PolicyAgreed").has_value());
  EXPECT_FALSE(s.Shown("SplashPanel"));
  EXPECT_EQ(s.started, 0);
  EXPECT_EQ(s.Consent(s.b), "");
}

TEST(PrivacyConsent, LaterStartsAcceptAtOnceAndHandTheConsentAgain) {
  auto plain = std::make_shared<MemoryPrefs>();
  {
    Start first(plain);
    first.Tap("OnClickContinueButton");
  }
  Start later(plain);
  // Accepted on its first frame: the panel never stays, the splash runs on its usual time.
  later.w.Frame(kDt);
  EXPECT_FALSE(later.Shown("PrivacyPolicy"));
  EXPECT_TRUE(later.Shown("SplashPanel"));
  EXPECT_EQ(later.Consent(later.a), "true");
  EXPECT_EQ(later.Consent(later.b), "true");
  EXPECT_EQ(later.started, 1);
  later.Seconds(3.1);
  EXPECT_TRUE(later.Loaded("Preload"));
}

TEST(PrivacyConsent, ThePolicyDocumentOpensOnlyAsAWebAddress) {
  struct Case {
    const char* setting;
    const char* opened;
  } cases[] = {
      {"https://example.com/privacy", "https://example.com/privacy"},
      {"http://example.com/privacy", "http://example.com/privacy"},
      {"", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"--help https://example.com", ""},
      {" https://example.com", ""},
  };
  for (const Case& c : cases) {
    Start s(std::make_shared<MemoryPrefs>(), c.setting);
    s.Tap("OnClickPrivayButton");
    EXPECT_EQ(s.w.device().lastOpenedURL(), c.opened) << c.setting;
    EXPECT_TRUE(s.Shown("PrivacyPolicy")) << "reading the policy accepts nothing";
  }
}

// An overlay under a bare canvas, enabled at a known moment.
struct Overlay {
  World w;
  Object* o = nullptr;
  Overlay() {
    w.scenes().Register("S", [this](World& world, Scene&) {
      o = &world.CreateObject("NoVideoOverlay");
      o->SetActive(false);
      o->AddComponent<DisableAdUi>();
    });
    w.scenes().LoadScene(0);
    w.Frame(kDt);
  }
  // Frames until the overlay is hidden; the game time that took, or -1.
  double SecondsShown(double limit = 3) {
    double start = w.time().time;
    while (w.time().time - start < limit) {
      w.Frame(kDt);
      if (!o->activeSelf()) return w.time().time - start;
    }
    return -1;
  }
};

TEST(DisableAdUi, HidesAfterPointNineFiveSecondsOfGameTimeEachTimeItIsShown) {
  Overlay ov;
  ov.o->SetActive(true);
  EXPECT_NEAR(ov.SecondsShown(), 0.95, 1.5 * kDt);
  // Shown again: a fresh 0.95 s.
  ov.o->SetActive(true);
  EXPECT_NEAR(ov.SecondsShown(), 0.95, 1.5 * kDt);
}

TEST(DisableAdUi, StaysWhileTheGameIsPausedAndStretchesInSlowMotion) {
  Overlay ov;
  ov.w.time().timeScale = 0;
  ov.o->SetActive(true);
  for (int i = 0; i < 600; ++i) ov.w.Frame(kDt);
  EXPECT_TRUE(ov.o->activeSelf());
  ov.w.time().timeScale = 0.1f;
  // 0.95 s of game time is 9.5 s of frames at a tenth of the speed.
  for (int i = 0; i < 540; ++i) ov.w.Frame(kDt);
  EXPECT_TRUE(ov.o->activeSelf());
  for (int i = 0; i < 60; ++i) ov.w.Frame(kDt);
  EXPECT_FALSE(ov.o->activeSelf());
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// The panel at the narrowest and the widest phone shapes: everything on screen, the three
// controls apart from each other and from the text.
TEST(PrivacyConsent, ThePanelFitsFourByThreeAndTwentyByNine) {
  Start s(std::make_shared<MemoryPrefs>());
  for (ScreenInfo screen : {ScreenInfo{1024, 768}, ScreenInfo{2400, 1080}}) {
    std::vector<std::pair<std::string, UiRect>> parts;
    for (const char* name : {"PolicyTitle", "PolicyTitleEn", "Body1", "Body2", "BodyEn1", "BodyEn2",
                             "OnClickPrivayButton", "OnClickQuitButton", "OnClickContinueButton"}) {
      Object* o = s.FindAny(name);
      ASSERT_NE(o, nullptr) << name;
      UiRect r = ScreenRect(*o, screen);
      EXPECT_GE(r.x, 0) << name << " at " << screen.width;
      EXPECT_GE(r.y, 0) << name << " at " << screen.width;
      EXPECT_LE(r.x + r.w, screen.width) << name << " at " << screen.width;
      EXPECT_LE(r.y + r.h, screen.height) << name << " at " << screen.width;
      parts.emplace_back(name, r);
    }
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j) {
        const UiRect &a = parts[i].second, &b = parts[j].second;
        bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        EXPECT_FALSE(overlap) << parts[i].first << " and " << parts[j].first << " at " << screen.width;
      }
  }
}

}  // namespace
}  // namespace tolvan
