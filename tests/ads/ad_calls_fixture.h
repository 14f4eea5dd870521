#pragma once
// A game world with what the ad mediation works with: a profile, analytics kept in
// memory, the consent gate, networks A and B on a screen the test closes by hand, the
// remote switches (set by the test, nothing fetched) and the ad mediation itself. A boot
// scene makes the long-lived objects; "Menu" and "Other" scenes carry a free-cash ladder
// when asked.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ads/ad_calls.h"
#include "ads/cp_manager.h"
#include "ads/disable_ad_ui.h"
#include "ads/video_ad.h"
#include "platform/adnet/ad_consent.h"
#include "platform/adnet/ad_networks.h"
#include "platform/analytics/analytics_service.h"
#include "platform/store/encrypted_prefs.h"
#include "profile/player_inventory.h"

namespace tolvan::test {

// Holds each ad on screen until the test closes it, watched to its end or left early.
struct HeldScreen : AdScreen {
  std::function<void(bool)> close;
  AdShowing last;
  int presented = 0;
  void Present(const AdShowing& ad, std::function<void(bool)> closed) override {
    last = ad;
    close = std::move(closed);
    ++presented;
  }
  // Closes the ad on screen; false when none is.
  bool Close(bool watchedToEnd) {
    if (!close) return false;
    auto c = std::move(close);
    close = nullptr;
    c(watchedToEnd);
    return true;
  }
};

struct AdGameOptions {
  int memoryMB = 4096;
  std::string knobsA = R"({"loadDelay":0.1})";
  std::string knobsB = R"({"loadDelay":0.1})";
  bool consentAtOnce = true;
  bool withCpManager = true;
  bool testAds = false;
  bool twoBanners = false;
  bool checkCrossPromo = false;
  bool ladderInMenu = true;
  bool heldScreen = true;  // false: the networks play every ad out at once
};

struct AdGame {
  using Options = AdGameOptions;

  AdGame() : AdGame(Options{}) {}
  explicit AdGame(Options o) : opt(std::move(o)) {
    auto plain = std::make_shared<MemoryPrefs>();
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(7);
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    w.device().systemMemoryMB = opt.memoryMB;
    w.device().settings["adNetworkA"] = opt.knobsA;
    w.device().settings["adNetworkB"] = opt.knobsB;
    w.scenes().Register("Boot", [this](World& world, Scene&) { BuildBoot(world); });
    w.scenes().Register("Menu", [this](World& world, Scene&) {
      if (opt.ladderInMenu) ladder = &AddLadder(world);
    });
    w.scenes().Register("Other", [this](World& world, Scene&) { ladder = &AddLadder(world); });
    w.scenes().Register("Bare", [this](World&, Scene&) { ladder = nullptr; });
    w.scenes().LoadScene("Boot");
    Frames(2);
    // Kept across the test's scene changes like the game's long-lived objects (once awake).
    w.DontDestroyOnLoad(*noVideo);
    if (cp) w.DontDestroyOnLoad(cp->object());
  }

  void BuildBoot(World& world) {
    Object& an = world.CreateObject("Analytics");
    auto& service = an.AddComponent<AnalyticsService>();
    auto sink = std::make_unique<RecordingAnalytics>();
    events = sink.get();
    service.Sink = std::move(sink);
    profile = &world.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    consent = &world.CreateObject("AdConsent").AddComponent<AdConsent>();
    Object& nets = world.CreateObject("AdNetworks");
    nets.SetActive(false);
    nets.AddComponent<AdNetworks>().Screen = opt.heldScreen ? screen : nullptr;
    nets.SetActive(true);
    Object& note = world.CreateObject("NoVideoOverlay");
    note.SetActive(false);
    note.AddComponent<DisableAdUi>();
    noVideo = &note;
    if (opt.withCpManager) {
      cp = &world.CreateObject("cpManager").AddComponent<cpManager>();
    }
    Object& o = world.CreateObject("AdCalls");
    o.SetActive(false);
    ads = &o.AddComponent<AdCalls>();
    ads->InterstitialUnitId = "inter-unit";
    ads->BannerUnitId1 = "banner-1";
    ads->BannerUnitId2 = "banner-2";
    ads->RewardedUnitId = "rewarded-unit";
    ads->NativeUnitId = "native-unit";
    ads->VideoNetworkGameId = "game-7";
    ads->TestAds = opt.testAds;
    ads->TwoBanners = opt.twoBanners;
    ads->CheckCrossPromo = opt.checkCrossPromo;
    o.SetActive(true);
    if (opt.consentAtOnce) consent->Grant();
  }

  // The switches as a fetch would leave them: interstitials and banners allowed.
  void AllowAll() {
    cp->isAdBackendCall = true;
    cp->versionID = 1;
    cp->IntersitialID = 2;
    cp->getBannerStatus = "true";
  }

  static VideoAd& AddLadder(World& world) {
    Object& o = world.CreateObject("FreeCash");
    auto& v = o.AddComponent<VideoAd>();
    for (int i = 0; i < VideoAd::kRungs; ++i) {
      Object& b = world.CreateObject("RewardVideo" + std::to_string(i + 1), &o);
      b.AddComponent<Button>().interactable = false;
      v.VideoAdBtns.emplace_back(&b);
    }
    Object& panel = world.CreateObject("RewardPanel", &o);
    panel.SetActive(false);
    v.RewardPanel = ObjectRef(&panel);
    v.Reward_text = Ref<Text>(&world.CreateObject("Reward_text", &panel).AddComponent<Text>());
    return v;
  }
  // Which ladder buttons can be pressed, as "10000".
  std::string Rungs() const {
    std::string s;
    for (auto& b : ladder->VideoAdBtns) s += b->GetComponent<Button>()->interactable ? '1' : '0';
    return s;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(1.0f / 60);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  void Load(const std::string& scene) {
    w.scenes().LoadScene(scene);
    Frames(3);
  }
  AdNetworkA& a() { return *AdNetworks::Instance.in(w)->a(); }
  AdNetworkB& b() { return *AdNetworks::Instance.in(w)->b(); }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events->events()) n += e == event;
    return n;
  }

  Options opt;
  World w;
  std::shared_ptr<HeldScreen> screen = std::make_shared<HeldScreen>();
  RecordingAnalytics* events = nullptr;
  PlayerInventory* profile = nullptr;
  AdConsent* consent = nullptr;
  cpManager* cp = nullptr;
  AdCalls* ads = nullptr;
  Object* noVideo = nullptr;
  VideoAd* ladder = nullptr;
};

}  // namespace tolvan::test
