#include <gtest/gtest.h>

#include <functional>

#include "content/game_scenes.h"
#include "flow/go_to_main_menu.h"
#include "flow/load_scene.h"
#include "flow/my_loading.h"
#include "flow/scene_loader.h"
#include "flow/shared_object.h"
#include "platform/store/encrypted_prefs.h"
#include "profile/music_players.h"
#include "profile/player_inventory.h"
#include "profile/post_processor_shared.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class Boot : public ::testing::Test {
 protected:
  void SetUp() override {
    auto plain = std::make_shared<MemoryPrefs>();
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(7);
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    plain->SetInt("PolicyAgreed", 1);  // accepted on an earlier start: the splash runs at once
  }
  // Runs frames until `done` holds; returns the game time it took, or -1.
  double RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
    double start = w.time().time;
    while (w.time().time - start < maxSeconds) {
      w.Frame(kDt);
      if (done()) return w.time().time - start;
    }
    return -1;
  }
  std::string Active() { return w.scenes().GetActiveScene() ? w.scenes().GetActiveScene()->name : ""; }
  bool Loaded(const std::string& name) { return w.scenes().GetSceneByName(name) != nullptr; }
  // Active or not, as an authored reference would reach it.
  Object* FindAny(const std::string& name) {
    for (Object* o : w.AllObjects(true))
      if (o->name == name) return o;
    return nullptr;
  }
  World w;
};

TEST_F(Boot, SplashThenPreloadThenMainMenuWithPreloadUnloadedTwoSecondsLater) {
  RegisterScenes(w);
  w.scenes().LoadScene(0);
  w.Frame(kDt);
  EXPECT_EQ(Active(), "Splash");
  double splash = RunUntil([&] { return Loaded("Preload"); });
  // The privacy panel, accepted before, lets the splash start on its first frame.
  EXPECT_NEAR(splash, 3.0, 3 * kDt);

  double menuLoaded = RunUntil([&] { return Loaded("MainMenu"); });
  // 1 s after the preload scene starts, plus the menu's few frames of loading.
  EXPECT_NEAR(menuLoaded, 1.0 + 3 * kDt, 3 * kDt);
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_TRUE(Loaded("Preload"));
  double unload = RunUntil([&] { return !Loaded("Preload"); });
  EXPECT_NEAR(unload, 2.0, 2 * kDt);
  EXPECT_EQ(w.scenes().loadedScenes().size(), 1u);

  // The long-lived objects are alive, unique, and outside every scene.
  for (size_t n : {w.FindObjectsOfType<PlayerInventory>().size(), w.FindObjectsOfType<SharedObject>().size(),
                   w.FindObjectsOfType<PostProcessorShared>(true).size(), w.FindObjectsOfType<MusicPlayers>().size()})
    EXPECT_EQ(n, 1u);
  ASSERT_TRUE(PlayerInventory::Instance);
  EXPECT_EQ(PlayerInventory::Instance->object().scene(), &w.scenes().dontDestroyOnLoadScene());
  EXPECT_EQ(w.FindObjectOfType<SceneLoader>(), nullptr);

  // Later visits to the menu repeat no hand-over and make no second profile.
  w.scenes().LoadScene("Garage");
  RunUntil([&] { return Active() == "Garage"; });
  w.scenes().LoadScene("MainMenu");
  RunUntil([&] { return Active() == "MainMenu"; });
  RunUntil([] { return false; }, 3);
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_EQ(w.FindObjectsOfType<PlayerInventory>().size(), 1u);
}

TEST_F(Boot, LoadingScreenBarReachesExactlyOneAndSwitchesScene) {
  RegisterScenes(w);
  w.scenes().LoadScene("Garage");
  w.Frame(kDt);
  Object* screen = FindAny("LoadingScreen");
  ASSERT_NE(screen, nullptr);
  Image* bar = nullptr;
  for (auto* img : screen->GetComponentsInChildren<Image>(true))
    if (img->object().name == "loadingsliderFill") bar = img;
  ASSERT_NE(bar, nullptr);
  Ref<Image> barRef(bar);

  // Reads the bar late in each frame, after the loading routine and before scene changes.
  struct BarWatch : Component {
    Ref<Image> bar;
    std::vector<float>* out = nullptr;
    void LateUpdate() override {
      if (bar) out->push_back(bar->fillAmount);
    }
  };
  std::vector<float> fills;
  auto& watch = screen->AddComponent<BarWatch>();
  watch.bar = barRef;
  watch.out = &fills;

  ShowLoadingScreen(screen, "MainMenu");
  for (int i = 0; i < 30 && Active() != "MainMenu"; ++i) w.Frame(kDt);
  EXPECT_EQ(Active(), "MainMenu");
  // The menu takes three frames to load: the bar steps 0, 1/3, 2/3, then exactly 1,
  // and the scene switches on the frame the bar is full.
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0], 0.0f);
  EXPECT_NEAR(fills[1], 1.0f / 3, 1e-6);
  EXPECT_NEAR(fills[2], 2.0f / 3, 1e-6);
  EXPECT_EQ(fills[3], 1.0f);
  EXPECT_FALSE(barRef);  // the loading screen went with the old scene
}

TEST_F(Boot, LoadingScreenWithUnknownSceneStaysAndLogs) {
  RegisterScenes(w);
  w.scenes().LoadScene("Garage");
  w.Frame(kDt);
  Object* screen = FindAny("LoadingScreen");
  ASSERT_NE(screen, nullptr);
  ShowLoadingScreen(screen, "NoSuchScene");
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(Active(), "Garage");
  EXPECT_TRUE(w.log().Contains("error: scene 'NoSuchScene' is not in the scene list"));
}

// Each world's loading screen loads the scene named for it, even when two worlds show
// theirs between the same two frames.
TEST(LoadingScreen, EachWorldLoadsTheSceneNamedForItsOwnScreen) {
  auto registerScenes = [](World& w) {
    w.log().SetSink([](const std::string&) {});
    w.scenes().Register("From", [](World& w, Scene&) {
      Object& screen = w.CreateObject("LoadingScreen");
      screen.AddComponent<LoadScene>();
      screen.SetActive(false);
    });
    for (const char* name : {"MainMenu", "Garage"})
      w.scenes().Register(name, [](World& w, Scene&) { w.CreateObject("Thing"); });
    w.scenes().LoadScene("From");
    w.Frame(kDt);
  };
  World a;
  registerScenes(a);
  World b;
  registerScenes(b);
  for (World* w : {&a, &b})
    for (Object* o : w->AllObjects(true))
      if (o->name == "LoadingScreen") ShowLoadingScreen(o, w == &a ? "MainMenu" : "Garage");
  for (int i = 0; i < 30; ++i) {
    a.Frame(kDt);
    b.Frame(kDt);
  }
  EXPECT_EQ(a.scenes().GetActiveScene()->name, "MainMenu");
  EXPECT_EQ(b.scenes().GetActiveScene()->name, "Garage");
}

TEST_F(Boot, AnySceneWhoseNameContainsMainMenuTriggersTheHandOver) {
  w.scenes().Register("Preload", [](World& w, Scene&) { w.CreateObject("SceneLoader").AddComponent<SceneLoader>(); });
  w.scenes().Register("OldMainMenuV2", [](World& w, Scene&) { w.CreateObject("Menu"); });
  w.scenes().Register("Other", [](World& w, Scene&) { w.CreateObject("Other"); });
  w.scenes().LoadScene("Preload");
  w.Frame(kDt);
  w.scenes().LoadSceneAsync("Other", LoadSceneMode::Additive);
  w.Frame(kDt);
  EXPECT_EQ(Active(), "Preload");  // ignored: no "MainMenu" in its name
  w.scenes().LoadSceneAsync("OldMainMenuV2", LoadSceneMode::Additive);
  w.Frame(kDt);
  EXPECT_EQ(Active(), "OldMainMenuV2");
  double unload = RunUntil([&] { return !Loaded("Preload"); });
  EXPECT_NEAR(unload, 2.0, 2 * kDt);
}

TEST_F(Boot, DecorativeBarShowsContinueOnceWhenFull) {
  Object& o = w.CreateObject("Bar");
  auto& img = o.AddComponent<Image>();
  img.fillAmount = 0;
  Object& cont = w.CreateObject("ContinueButton");
  cont.SetActive(false);
  auto& bar = o.AddComponent<MyLoading>();
  bar.loadingslider = &img;
  bar.ContinueButton = cont;
  double full = RunUntil([&] { return cont.activeSelf(); });
  EXPECT_NEAR(full, 2.0, 2 * kDt);
  cont.SetActive(false);
  RunUntil([] { return false; }, 1);
  EXPECT_FALSE(cont.activeSelf());  // shown once only
  EXPECT_TRUE(bar.oneTime);
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

// Notes, late in each frame, the first frame its target is shown.
struct ShownWatch : Component {
  ObjectRef target;
  uint64_t* shownAt = nullptr;
  void LateUpdate() override {
    if (target && target->activeSelf() && *shownAt == 0) *shownAt = world().time().frameCount;
  }
};

TEST(BootScreen, ShowsTheLoadingScreenAtOnceAndItsAdsAfterThreeSeconds) {
  uint64_t adsShownAt = 0;
  World w;
  w.scenes().Register("Boot", [&adsShownAt](World& w, Scene&) {
    Object& loading = w.CreateObject("LoadingScreen");
    // Its loader only holds the name here: the boot's own fallback load is what moves on.
    loading.AddComponent<LoadScene>().SetEnabled(false);
    loading.SetActive(false);
    Object& ads = w.CreateObject("Ads");
    ads.SetActive(false);
    Object& boot = w.CreateObject("Boot");
    auto& g = boot.AddComponent<GoToMainMenu>();
    g.LoadingScreen = loading;
    g.Ads = ads;
    auto& watch = boot.AddComponent<ShownWatch>();
    watch.target = ads;
    watch.shownAt = &adsShownAt;
  });
  w.scenes().Register("MainMenu", [](World& w, Scene&) { w.CreateObject("Menu"); });
  w.scenes().LoadScene("Boot");
  w.Frame(1 / 60.f);  // the boot scene arrives
  w.Frame(1 / 60.f);  // its start: loading screen shown, both waits begin
  uint64_t started = w.time().frameCount;
  ASSERT_TRUE(w.Find("LoadingScreen"));
  EXPECT_EQ(w.Find("LoadingScreen")->GetComponent<LoadScene>()->SceneName, "MainMenu");
  for (int i = 0; i < 400 && w.scenes().GetActiveScene()->name != "MainMenu"; ++i) w.Frame(1 / 60.f);
  EXPECT_EQ(w.scenes().GetActiveScene()->name, "MainMenu");
  // Ads appear 3 s after the start, on the frame the fallback load replaces the scene.
  EXPECT_NEAR(static_cast<double>(adsShownAt - started), 180, 1);
  EXPECT_EQ(adsShownAt, w.time().frameCount);
}

}  // namespace
}  // namespace tolvan
