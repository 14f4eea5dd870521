/*
 * Checks how keys and gamepad input become driving controls. The lookups from a key or button to a
 * control are read directly first; after that, events built in memory go through the fixture's
 * devices into its world, and held controls and axis values are read back. Holds carry over from
 * step to step within a test, so the order of the sends matters.
 */
#include "platform/input/sdl/bindings.h"

#include <gtest/gtest.h>

#include "input_fixture.h"

namespace tolvan {
namespace {

TEST(Bindings, KeysAndPadButtonsHoldTheirControls) {
  // Control::Count is the answer for a key that holds no control, as for Q. Escape gets it too and
  // counts as a back key instead.
  struct KeyCase {
    SDL_Scancode key;
    Control control;
  } keys[] = {
      {SDL_SCANCODE_LEFT, Control::Left},       {SDL_SCANCODE_A, Control::Left},
      {SDL_SCANCODE_RIGHT, Control::Right},     {SDL_SCANCODE_D, Control::Right},
      {SDL_SCANCODE_UP, Control::Gas},          {SDL_SCANCODE_W, Control::Gas},
      {SDL_SCANCODE_DOWN, Control::Brake},      {SDL_SCANCODE_S, Control::Brake},
      {SDL_SCANCODE_SPACE, Control::Handbrake}, {SDL_SCANCODE_LSHIFT, Control::Nitro},
      {SDL_SCANCODE_RSHIFT, Control::Nitro},    {SDL_SCANCODE_Q, Control::Count},
      {SDL_SCANCODE_ESCAPE, Control::Count},
  };
  for (const auto& c : keys) EXPECT_EQ(ControlForKey(c.key), c.control) << SDL_GetScancodeName(c.key);

  struct PadCase {
    SDL_GameControllerButton button;
    Control control;
  } pads[] = {
      {SDL_CONTROLLER_BUTTON_A, Control::Handbrake}, {SDL_CONTROLLER_BUTTON_B, Control::Nitro},
      {SDL_CONTROLLER_BUTTON_X, Control::Nitro},     {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Control::Left},
      {SDL_CONTROLLER_BUTTON_START, Control::Count}, {SDL_CONTROLLER_BUTTON_Y, Control::Count},
  };
  for (const auto& c : pads) EXPECT_EQ(ControlForPadButton(c.button), c.control) << int(c.button);

  EXPECT_TRUE(IsBackKey(SDL_SCANCODE_ESCAPE));
  EXPECT_TRUE(IsBackKey(SDL_SCANCODE_AC_BACK));
  EXPECT_FALSE(IsBackKey(SDL_SCANCODE_BACKSPACE));
  EXPECT_TRUE(IsBackPadButton(SDL_CONTROLLER_BUTTON_START));
}

class Keys : public ::testing::Test, public InputFixture {};

TEST_F(Keys, AControlStaysHeldUntilTheLastKeyForItIsReleased) {
  Send(Key(true, SDL_SCANCODE_W));
  Send(Key(true, SDL_SCANCODE_LEFT));
  Send(Key(true, SDL_SCANCODE_A));
  Send(Key(true, SDL_SCANCODE_SPACE));
  EXPECT_TRUE(Held(Control::Gas));
  EXPECT_TRUE(Held(Control::Handbrake));
  // Left and A are both down, yet steering stays at -1: two keys on one control do not add up.
  EXPECT_FLOAT_EQ(w.input().Steer(), -1);

  Send(Key(false, SDL_SCANCODE_LEFT));
  EXPECT_TRUE(Held(Control::Left)) << "A still holds it";
  // If this repeat counted as another press of A, the single release after it would leave Left
  // held.
  Send(Key(true, SDL_SCANCODE_A, /*repeat=*/true));
  Send(Key(false, SDL_SCANCODE_A));
  EXPECT_FALSE(Held(Control::Left)) << "a key repeat is not a second hold";
  Send(Key(false, SDL_SCANCODE_W));
  EXPECT_FALSE(Held(Control::Gas));
  Send(Key(false, SDL_SCANCODE_W));  // a stray release changes nothing
  EXPECT_TRUE(Held(Control::Handbrake));

  // Focus lost while keys are down: nothing stays stuck.
  Send(Key(true, SDL_SCANCODE_RSHIFT));
  // No key-up is sent for Space or right Shift, so this event alone has to drop both holds.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(focus);
  EXPECT_FALSE(Held(Control::Handbrake));
  EXPECT_FALSE(Held(Control::Nitro));
}

TEST_F(Keys, GamepadStickTriggersAndButtons) {
  // The expected values fit a dead zone of 0.15 with the rest stretched to the full range: 0.1
  // gives 0, and 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, with the sign kept.
  struct StickCase {
    float raw;
    float steer;
  } sticks[] = {{0.1f, 0}, {-0.1f, 0}, {1, 1}, {-1, -1}, {0.575f, 0.5f}, {-0.575f, -0.5f}};
  for (const auto& c : sticks) {
    Send(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, c.raw));
    EXPECT_NEAR(w.input().steerAxis, c.steer, 1e-3) << c.raw;
  }

  // The triggers are analogue pedals past a small dead zone; only near full travel do they
  // also hold the pedal, letting go a little lower.
  struct TriggerCase {
    float value;
    float throttle;
    bool gas;
  } triggers[] = {{0.03f, 0, false}, {0.5f, 0.4737f, false}, {0.9f, 0.8947f, false}, {0.97f, 1, true},
                  {0.9f, 1, true},   {0.8f, 0.7895f, false}, {0, 0, false}};
  // The order of the cases matters, as 0.9 comes twice. On the way up it does not hold Gas and
  // gives (0.9 - 0.05) / 0.95 = 0.8947; after 0.97 has taken hold, the same 0.9 keeps Gas held and
  // the throttle at 1. By 0.8 the hold is gone and the axis counts again.
  for (const auto& c : triggers) {
    Send(PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.value));
    EXPECT_EQ(Held(Control::Gas), c.gas) << c.value;
    EXPECT_NEAR(w.input().Throttle(), c.throttle, 2e-3f) << c.value;
  }
  Send(PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.6f));
  EXPECT_FALSE(Held(Control::Brake));
  EXPECT_NEAR(w.input().Brake(), 0.5789f, 2e-3f);
  Send(PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1));
  EXPECT_TRUE(Held(Control::Brake));

  Send(PadButton(true, 3, SDL_CONTROLLER_BUTTON_A));
  Send(PadButton(true, 3, SDL_CONTROLLER_BUTTON_B));
  EXPECT_TRUE(Held(Control::Handbrake));
  EXPECT_TRUE(Held(Control::Nitro));
  Send(PadButton(false, 3, SDL_CONTROLLER_BUTTON_B));
  EXPECT_FALSE(Held(Control::Nitro));

  // Unplugged mid-drift: its holds and its stick let go; the keyboard's do not.
  Send(Key(true, SDL_SCANCODE_SPACE));
  Send(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 1));
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  // SDL's removal event carries the joystick's instance id, which has to match the 3 in the pad
  // events above for their holds to be found.
  gone.cdevice.which = 3;
  Send(gone);
  EXPECT_FALSE(Held(Control::Brake));
  EXPECT_TRUE(Held(Control::Handbrake)) << "the space key still holds it";
  EXPECT_EQ(w.input().steerAxis, 0);
  EXPECT_EQ(w.input().brakeAxis, 0);
}

}  // namespace
}  // namespace tolvan
