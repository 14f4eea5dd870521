// A finger (through the input backend) and the script (tap, touch) press on-screen
// controls through the same route: the world's one table of presses.
#include <gtest/gtest.h>

#include <sstream>

#include "app/lib/script.h"
#include "platform/input/input_devices.h"
#include "platform/input/pedal_button.h"
#include "platform/runtime/ui.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

// Writes down every pointer hook it is sent.
struct HookLog : Component {
  std::vector<std::string>* log = nullptr;
  void OnPointerDown() override { log->push_back("down"); }
  void OnPointerUp() override { log->push_back("up"); }
  void OnPointerClick() override { log->push_back("click"); }
};

// Holds a world, a screen, an input backend and a script runner that all act on the same objects.
// Finger() and Script() are the two ways in, and hooks records what the placed control was sent,
// whichever way was used.
class OneRoute : public ::testing::Test {
 protected:
  // runner is handed w and out, so both must stay declared above it: members are built in
  // declaration order. The first callback steps the world by a sixtieth of a second.
  OneRoute() : runner(w, {[this] { w.Frame(1.0f / 60); }, {}, {}}, out) {
    auto& c = w.CreateObject("Canvas").AddComponent<Canvas>();
    c.referenceResolution = {float(screen.width), float(screen.height)};
  }
  // A control filling the screen's left half.
  template <class T>
  T& Place(const std::string& name) {
    Object& o = w.CreateObject(name, w.Find("Canvas"));
    auto& rt = o.AddComponent<RectTransform>();
    // With zero sizeDelta the rectangle is exactly its anchor area, here 640 by 720 of the 1280 by
    // 720 screen.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0.5f, 1};
    rt.sizeDelta = {0, 0};
    o.AddComponent<Image>();
    o.AddComponent<HookLog>().log = &hooks;
    return o.AddComponent<T>();
  }
  void Finger(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    // SDL gives finger positions as fractions of the window, so this is pixel 320, 360, the middle
    // of the control. The ids are the same in each event, so an up belongs to the earlier down.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    devices.HandleSdlEvent(e, w, screen);
  }
  void Script(const std::string& text) {
    // The ASSERT macros need a void function, and a failure here leaves only this helper, not the
    // test that called it.
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(ParseScript(text, cmds, error)) << error;
    ASSERT_TRUE(runner.RunAll(cmds, error)) << error;
  }

  World w;
  ScreenInfo screen{1280, 720};
  InputDevices devices;
  std::ostringstream out;
  ScriptRunner runner;
  std::vector<std::string> hooks;
};

TEST_F(OneRoute, AScriptTapAndAFingerPressAButtonAlike) {
  int clicks = 0;
  Place<Button>("PlayButton").AddListener([&] { ++clicks; });
  Finger(SDL_FINGERDOWN);
  Finger(SDL_FINGERUP);
  // Copied before the clear, so the script's hooks are compared alone with the finger's.
  const std::vector<std::string> byFinger = hooks;
  hooks.clear();
  Script("tap PlayButton\n");
  EXPECT_EQ(hooks, byFinger);
  EXPECT_EQ(hooks, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(OneRoute, AFingerAndAScriptTouchShareOnePressOfAPedal) {
  auto& gas = Place<PedalButton>("GasButton");
  Object& o = gas.object();
  Finger(SDL_FINGERDOWN);
  EXPECT_EQ(w.pointers().holders(o), 1);
  Script("touch-down GasButton\n");
  EXPECT_EQ(w.pointers().holders(o), 2) << "the script's touch joins the finger's press";
  // The holder count goes 1, 2, 1, 0 over the test; the pedal is let go only at 0, so lifting the
  // finger changes nothing yet.
  Finger(SDL_FINGERUP);
  EXPECT_TRUE(w.input().Held(Control::Gas)) << "the script still holds it";
  EXPECT_TRUE(gas.gasHeld);
  Script("touch-up GasButton\n");
  EXPECT_EQ(w.pointers().holders(o), 0);
  EXPECT_FALSE(w.input().Held(Control::Gas));
  // One press, one release, whoever came and went.
  EXPECT_EQ(hooks, (std::vector<std::string>{"down", "up", "click"}));

  // A touch-up without a touch-down, and a second touch-down, are refused.
  std::vector<ScriptCommand> cmds;
  std::string error;
  ASSERT_TRUE(ParseScript("touch-up GasButton\n", cmds, error));
  EXPECT_FALSE(runner.RunAll(cmds, error));
  EXPECT_NE(error.find("line 1: 'GasButton' is not held down"), std::string::npos) << error;
  cmds.clear();
  ASSERT_TRUE(ParseScript("touch-down GasButton\ntouch-down GasButton\n", cmds, error));
  EXPECT_FALSE(runner.RunAll(cmds, error));
  EXPECT_NE(error.find("line 2: 'GasButton' is already held down"), std::string::npos) << error;
}

}  // namespace
}  // namespace tolvan
