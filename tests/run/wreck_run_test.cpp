// A whole free-drive run in the real game: drift for a while, then hard hits until the
// car is wrecked; the offer comes, the player declines it, and the results pay the
// run's cash into the profile.
#include <gtest/gtest.h>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/pointer.h"
#include "platform/vehicle/car_controller.h"
#include "session/health_manager.h"
#include "session/player_car.h"
#include "session/score_manager.h"
#include "tests/run/run_fixture.h"

namespace tolvan {
namespace {

TEST(WreckRun, ADeclinedSecondChanceEndsInResultsPaidIntoTheProfile) {
  testing::RealGame g("wreck");
  World& w = g.world();
  ASSERT_TRUE(g.Drive(0, 0));
  w.input().autopilot = true;
  g.Seconds(60);
  w.input().autopilot = false;
  int cashBefore = PlayerInventory::Instance->GetCash();

  // Throw the car at the nearest wall, 30 m/s head on, a little over two seconds apart.
  Object* car = PlayerCar(w);
  ASSERT_NE(car, nullptr);
  auto* cc = car->GetComponent<CarController>();
  for (int hit = 0; hit < 8 && g.run().state() == RunState::Driving; ++hit) {
    Object* wall = w.Find("MapEdge/MapEdgeWall");
    ASSERT_NE(wall, nullptr);
    Vec3 at = wall->transform().position();  // the wall along z = -100, facing the track
    cc->Teleport(at + Vec3{float(hit) * 6.0f, 0.6f, 12}, Quat::AxisAngle({0, 1, 0}, 180));
    car->GetComponent<Rigidbody>()->SetVelocity({0, 0, -30});
    g.Seconds(2.2);
  }
  ASSERT_NE(g.run().state(), RunState::Driving) << "the car survived every hit";
  g.Seconds(2);
  ASSERT_EQ(g.run().state(), RunState::Offer);
  Object* decline = FindActiveControl(w, "FinalGameOver");
  ASSERT_NE(decline, nullptr);
  w.pointers().Tap(*decline);
  g.Seconds(1.5);
  EXPECT_EQ(g.run().state(), RunState::Results);
  Object* results = w.Find("RunCanvas/ResultScreen");
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->activeInHierarchy());
  int cash = g.run().EndingCash;
  EXPECT_GT(g.run().EndingScore, 0);
  EXPECT_EQ(cash, g.run().EndingScore / 100);
  EXPECT_EQ(PlayerInventory::Instance->GetCash(), cashBefore + cash);
  EXPECT_EQ(PlayerInventory::Instance->GetHeighestScore(), g.run().EndingScore);
}

}  // namespace
}  // namespace tolvan
