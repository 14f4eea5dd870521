// Leaving a run in the real game: past the last level the next-level call takes the
// player back to a working garage.
#include <gtest/gtest.h>

#include "garage/ui_manager.h"
#include "platform/runtime/pointer.h"
#include "tests/run/run_fixture.h"

namespace tolvan {
namespace {

TEST(RunLeave, NextLevelFromTheLastLevelGoesToTheGarage) {
  testing::RealGame g("leave");
  World& w = g.world();
  const int last = MiniGameController::kLastLevel;
  w.prefs().SetInt("unlockedlevel", last);
  ASSERT_TRUE(g.Drive(1, last));
  g.run().Nextlevel();
  ASSERT_TRUE(g.Until(20, [&] { return g.Active("Garage") && UIManager::Instance; })) << "the garage never came";
  g.Seconds(0.5);
  EXPECT_EQ(w.prefs().GetInt("levelNo", 0), last);
  ASSERT_TRUE(UIManager::Instance->CurrentSelectedCar);
  EXPECT_EQ(w.scenes().GetSceneByName("DriftTrack"), nullptr);
  for (const char* control : {"PlayButton", "SwitchLeftSelection", "SwitchRightSelection", "ColorSelection",
                              "RimsSettings", "CarSettingsMode"})
    EXPECT_NE(FindActiveControl(w, control), nullptr) << control;
}

}  // namespace
}  // namespace tolvan
