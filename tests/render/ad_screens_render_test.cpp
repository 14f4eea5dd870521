// The ad screens as the player sees them over the real main menu: banners beside its
// controls, an interstitial, a rewarded video mid-countdown. Checked on pixels and saved.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/lib/game_setup.h"
#include "platform/adnet/ad_consent.h"
#include "platform/adnet/ad_networks.h"
#include "platform/runtime/pointer.h"
#include "tests/render/render_fixture.h"

namespace tolvan {
namespace {

using testing::RenderEnv;
using testing::Shot;

// The creatives' sunset orange at the top of the picture, not the menu's dark ink.
bool Warm(Shot::Px p) { return p.r > 180 && p.g > 60 && p.g < 200 && p.b < 120; }

TEST(AdScreensRender, BannersInterstitialAndRewardedVideoOverTheMenu) {
  TOLVAN_REQUIRE_DISPLAY();
  RenderEnv::Resize(1280, 720);
  auto dir = std::filesystem::temp_directory_path() / ("tolvan_ad_render_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  AppOptions o;
  o.dataDir = dir.string();
  std::string err;
  Game game = MakeGame(o, err);
  ASSERT_TRUE(game.world) << err;
  World& w = *game.world;
  w.log().SetSink([](const std::string&) {});
  w.prefs().SetInt("PolicyAgreed", 1);
  for (int i = 0; i < 60 * 12 && !(w.scenes().GetActiveScene() && w.scenes().GetActiveScene()->name == "MainMenu"); ++i)
    w.Frame(1.0f / 60);
  ASSERT_EQ(w.scenes().GetActiveScene()->name, "MainMenu");
  ASSERT_TRUE(AdConsent::Instance.in(w)->granted());

  AdNetworks& nets = *AdNetworks::Instance.in(w);
  nets.a()->Initialize([] {});
  nets.b()->Initialize("game", true);
  RenderEnv::Draw(w, 70);
  auto top = nets.a()->CreateBanner("b1", AdNetworkA::AdSize::kBanner, AdNetworkA::AdPosition::kTop);
  auto bottom = nets.a()->CreateBanner("b2", AdNetworkA::AdSize::kSmartBanner, AdNetworkA::AdPosition::kBottom);
  top->LoadAd();
  bottom->LoadAd();
  Shot banners = RenderEnv::Draw(w, 70);
  banners.Save("banners");
  // The standard banner at the top centre; the smart one on whichever edge is clear.
  EXPECT_GT(banners.Count(540, 0, 740, 40, Warm), 2000);

  auto inter = nets.a()->CreateInterstitial("i");
  inter->LoadAd();
  RenderEnv::Draw(w, 70);
  inter->Show();
  Shot early = RenderEnv::Draw(w, 2);
  Shot later = RenderEnv::Draw(w, 200);
  later.Save("interstitial");
  // The picture fills the middle; the close control comes only after a few seconds.
  EXPECT_GT(early.Count(400, 200, 880, 260, Warm), 10000);
  EXPECT_GT(later.Difference(early), 0.05);
  Object* close = nullptr;
  for (Object* x : w.AllObjects())
    if (x->name == "AdCloseButton") close = x;
  ASSERT_NE(close, nullptr);
  w.pointers().Tap(*close);
  RenderEnv::Draw(w, 70);

  ASSERT_TRUE(nets.b()->IsReady(AdNetworkB::kRewardedPlacement));
  nets.b()->Show(AdNetworkB::kRewardedPlacement);
  Shot rewarded = RenderEnv::Draw(w, 60 * 6);
  rewarded.Save("rewarded");
  EXPECT_GT(rewarded.Count(400, 200, 880, 260, Warm), 5000);
  game = {};
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tolvan
