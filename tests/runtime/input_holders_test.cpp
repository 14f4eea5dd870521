#include <gtest/gtest.h>

#include "platform/runtime/world.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// An on-screen pedal that, like a careless control, never lets go on its way out.
struct StuckPedal : Component {
  void Press() { world().input().Hold(Control::Gas, this, true); }
};

TEST(InputHolders, EachHolderLetsGoOnlyOfItsOwnHold) {
  World w;
  Input& in = w.input();
  auto& pedal = w.CreateObject("Pedal").AddComponent<StuckPedal>();
  InputHolder keys;
  pedal.Press();
  in.Hold(Control::Gas, keys, true);
  in.SetHeld(Control::Gas, true);
  in.ReleaseAll(&pedal);
  EXPECT_TRUE(in.Held(Control::Gas));
  EXPECT_FALSE(in.HeldBy(Control::Gas, &pedal));
  in.Hold(Control::Gas, keys, false);
  EXPECT_TRUE(in.Held(Control::Gas));
  in.SetHeld(Control::Gas, false);
  EXPECT_FALSE(in.Held(Control::Gas));
  // A copy of a key is another source.
  in.Hold(Control::Brake, keys, true);
  InputHolder copy(keys);
  EXPECT_FALSE(in.HeldBy(Control::Brake, copy));
  in.ReleaseAll(copy);
  EXPECT_TRUE(in.Held(Control::Brake));
}

TEST(InputHolders, AHoldEndsWithItsHolderAndANewcomerAtItsAddressHoldsNothing) {
  World w;
  Input& in = w.input();
  Object& o = w.CreateObject("Pedal");
  o.AddComponent<StuckPedal>().Press();
  const void* freedAt = o.GetComponent<StuckPedal>();
  w.Destroy(o);
  w.Frame(kDt);
  EXPECT_FALSE(in.Held(Control::Gas));  // not stuck down by a pedal that is gone
  // The allocator commonly hands the next component of that size the freed address; by
  // handle it is a different holder either way.
  auto& next = w.CreateObject("Pedal").AddComponent<StuckPedal>();
  SCOPED_TRACE(static_cast<const void*>(&next) == freedAt ? "same address" : "other address");
  EXPECT_FALSE(in.HeldBy(Control::Gas, &next));
  EXPECT_FALSE(in.Held(Control::Gas));

  // A key of its own ends with it too.
  {
    InputHolder script;
    in.Hold(Control::Nitro, script, true);
    EXPECT_TRUE(in.Held(Control::Nitro));
  }
  EXPECT_FALSE(in.Held(Control::Nitro));
}

}  // namespace
}  // namespace tolvan
