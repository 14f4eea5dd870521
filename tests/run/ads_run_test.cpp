// The run's rewarded videos in the real game, with the ad networks' test knobs: a wreck,
// the second-chance video skipped and then watched to its end, the run going on; the
// results' double-cash video; no video to be had. The ad screens are the drawn ones,
// counted down on unscaled time and closed by their control as a player would.
#include <gtest/gtest.h>

#include "ads/ad_calls.h"
#include "ads/disable_ad_ui.h"
#include "app/lib/game_setup.h"
#include "content/cars.h"
#include "flow/shared_object.h"
#include "garage/quit_after_interstitial.h"
#include "platform/adnet/ad_networks.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/pointer.h"
#include "platform/vehicle/car_controller.h"
#include "profile/player_inventory.h"
#include "session/mini_game_controller.h"
#include "session/player_car.h"
#include "session/score_manager.h"
#include "tests/run/run_fixture.h"

namespace tolvan {
namespace {

using testing::kFrame;
constexpr const char* kFilled =
    R"({"adBackendCall": false, "adNetworkA": {"fill": 1, "loadDelay": 0.2}, "adNetworkB": {"fill": 1, "loadDelay": 0.2}})";
constexpr const char* kNoFill =
    R"({"adBackendCall": false, "adNetworkA": {"failLoad": true}, "adNetworkB": {"failLoad": true}})";

class AdsGame : public testing::RealGame {
 public:
  AdsGame(const std::string& tag, const std::string& settings) : RealGame("ads-" + tag, settings) {}

  bool Tap(const char* control) {
    Object* o = FindActiveControl(world(), control);
    if (!o) return false;
    world().pointers().Tap(*o);
    world().Frame(kFrame);
    return true;
  }
  // Onto the drift track's free ride (the networks load meanwhile); then into the nearest
  // wall until the car is wrecked and the second-chance offer (or the results) is up.
  bool WreckOnTheTrack() { return OntoTheTrack() && Wreck(); }
  bool OntoTheTrack() {
    if (!Drive(0, 0)) return false;
    Seconds(2);  // the networks load their videos meanwhile
    if (banked > 0 && ScoreManager::instance) ScoreManager::instance->TotalScoreCounter = banked;
    return true;
  }
  bool Wreck() {
    World& w = world();
    Object* car = PlayerCar(w);
    Object* wall = w.Find("MapEdge/MapEdgeWall");
    if (!car || !wall) return false;
    auto* cc = car->GetComponent<CarController>();
    for (int hit = 0; hit < 8 && run().state() == RunState::Driving; ++hit) {
      cc->Teleport(wall->transform().position() + Vec3{float(hit) * 6.0f, 0.6f, 12}, Quat::AxisAngle({0, 1, 0}, 180));
      car->GetComponent<Rigidbody>()->SetVelocity({0, 0, -30});
      Seconds(2.2);
    }
    return Until(3, [this] { return run().state() == RunState::Offer || run().state() == RunState::Results; });
  }
  bool CarControl() {
    Object* car = PlayerCar(world());
    return car && car->GetComponent<CarController>()->canControl;
  }
  bool Shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }

  int32_t banked = 0;
};

TEST(AdsRun, TheSecondChanceVideoSkippedKeepsTheOfferAndWatchedToItsEndTheRunGoesOn) {
  AdsGame g("saveme", kFilled);
  ASSERT_NE(AdCalls::instance.get(), nullptr);
  ASSERT_TRUE(g.WreckOnTheTrack());
  ASSERT_EQ(g.run().state(), RunState::Offer);

  // Closed at once: a skip pays nothing, the offer stays up.
  ASSERT_TRUE(g.Tap("SecondChance"));
  ASSERT_TRUE(FullScreenAdShowing()) << "no video came on screen";
  ASSERT_TRUE(g.Tap("AdCloseButton"));
  g.Seconds(1);
  EXPECT_EQ(g.run().state(), RunState::Offer);
  EXPECT_TRUE(g.Shown(g.run().SaveMePopup));
  EXPECT_FALSE(g.CarControl());

  // Asked again and watched to its end: the car is restored and the run goes on.
  const int32_t score = g.run().EndingScore;
  ASSERT_TRUE(g.Tap("SecondChance"));
  ASSERT_TRUE(FullScreenAdShowing());
  g.Seconds(12);
  EXPECT_EQ(g.run().state(), RunState::Offer) << "paid before the video ended";
  g.Seconds(3.5);
  ASSERT_TRUE(g.Tap("AdCloseButton"));
  EXPECT_EQ(g.run().state(), RunState::Driving);
  EXPECT_FALSE(g.Shown(g.run().SaveMePopup));
  EXPECT_TRUE(g.CarControl());
  EXPECT_EQ(g.run().EndingScore, score) << "the run's score is intact";

  // The second chance is spent: the next wreck goes to the results without an offer.
  ASSERT_TRUE(g.Wreck());
  EXPECT_EQ(g.run().state(), RunState::Results);
}

TEST(AdsRun, DoubleCashWatchedToItsEndPaysTheRunOnceMore) {
  AdsGame g("double", kFilled);
  g.banked = 12345;  // drifted before the wreck: 123 cash
  ASSERT_TRUE(g.WreckOnTheTrack());
  ASSERT_TRUE(g.Tap("FinalGameOver"));
  g.Seconds(1.2);
  ASSERT_EQ(g.run().state(), RunState::Results);
  // The results bring an interstitial; it closes after its few seconds.
  ASSERT_TRUE(FullScreenAdShowing()) << "no interstitial after the run";
  g.Seconds(3.2);
  ASSERT_TRUE(g.Tap("AdCloseButton"));

  const int32_t cash = g.run().EndingCash;
  const int before = PlayerInventory::Instance->GetCash();
  ASSERT_EQ(cash, 123);
  ASSERT_TRUE(g.Tap("DoubleCoinsButton"));
  ASSERT_TRUE(FullScreenAdShowing());
  g.Seconds(15.2);
  ASSERT_TRUE(g.Tap("AdCloseButton"));
  EXPECT_EQ(PlayerInventory::Instance->GetCash(), before + cash);
  EXPECT_EQ(g.run().EndingCashText->text, std::to_string(2 * cash));
  EXPECT_FALSE(g.Shown(g.run().DoubleCoinsButton)) << "the offer pays once";
}

TEST(AdsRun, ThePauseAndAFailedLevelShowTheVideoNetworksInterstitial) {
  AdsGame g("pause", kFilled);
  ASSERT_TRUE(g.OntoTheTrack());
  AdNetworks* n = AdNetworks::Instance.get();
  ASSERT_NE(n, nullptr);
  g.run().OnPause();
  EXPECT_TRUE(n->b()->showing()) << "pausing shows network B's interstitial";
  g.Seconds(3.2);
  ASSERT_TRUE(g.Tap("AdCloseButton"));
  g.run().OnResume();
  g.Seconds(1);
  EXPECT_FALSE(FullScreenAdShowing());
  g.run().LevelFAiled();
  EXPECT_TRUE(n->b()->showing()) << "a failed level shows network B's interstitial";
  EXPECT_TRUE(g.Shown(g.run().LevelFailed));
}

TEST(AdsRun, WithNoVideoToBeHadThePlayerIsToldAndTheOfferStays) {
  AdsGame g("novideo", kNoFill);
  ASSERT_TRUE(g.WreckOnTheTrack());
  ASSERT_TRUE(g.Tap("SecondChance"));
  EXPECT_FALSE(FullScreenAdShowing());
  EXPECT_EQ(g.run().state(), RunState::Offer);
  EXPECT_TRUE(g.Shown(g.run().SaveMePopup));
  auto* note = g.world().FindObjectOfType<DisableAdUi>();
  EXPECT_NE(note, nullptr) << "no 'no video available' note on screen";
}

}  // namespace
}  // namespace tolvan
