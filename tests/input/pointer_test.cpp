/*
 * Drives on-screen controls with finger, mouse, key and pad events built in memory. Each test
 * places controls on the fixture's canvas, where positions are screen pixels with y up, and sends
 * events through its devices, which work on the element under the point or on the control a key
 * stands for. Listeners count the results, and the world's input shows what is held. Fingers are
 * followed by id from down to up, so the sequence of events matters.
 */
#include <gtest/gtest.h>

#include "input_fixture.h"
#include "platform/input/pedal_button.h"
#include "platform/input/steer_button.h"
#include "platform/input/view_key_control.h"

namespace tolvan {
namespace {

// InputFixture is a base, so the canvas exists before this constructor places the button on it.
// The button covers 100 to 300 on both axes: a touch at 150, 150 is on it and one at x 350 is
// beside it.
class Pointers : public ::testing::Test, public InputFixture {
 protected:
  Pointers() {
    button = &Place<Button>("PlayButton", 100, 100);
    button->AddListener([this] { ++clicks; });
  }
  Button* button;
  int clicks = 0;
};

TEST_F(Pointers, ATouchOnAButtonClicksItOnlyWhenLiftedOverIt) {
  Send(Finger(SDL_FINGERDOWN, 7, 150, 150));
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(clicks, 0) << "the click comes on lifting";
  Send(Finger(SDL_FINGERUP, 7, 160, 140));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());

  // Slid off before lifting: released, not clicked.
  Send(Finger(SDL_FINGERDOWN, 7, 150, 150));
  Send(Finger(SDL_FINGERUP, 7, 900, 900));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());

  // Beside it, and on it while it is not interactable: nothing.
  Send(Finger(SDL_FINGERDOWN, 7, 350, 150));
  Send(Finger(SDL_FINGERUP, 7, 350, 150));
  button->interactable = false;
  Send(Finger(SDL_FINGERDOWN, 7, 150, 150));
  Send(Finger(SDL_FINGERUP, 7, 150, 150));
  EXPECT_EQ(clicks, 1);
  // The count has to return to zero after touches that missed or met a disabled button too, not
  // only after clicks.
  EXPECT_EQ(devices.fingersDown(), 0u);
}

TEST_F(Pointers, TheMouseIsOneFingerAndSdlsCopiesOfTouchesAreNotCountedTwice) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 150, 150));
  Send(Mouse(SDL_MOUSEBUTTONUP, 150, 150));
  EXPECT_EQ(clicks, 1);

  // A touch arrives as a finger event and again as a mouse event marked as a touch.
  Send(Finger(SDL_FINGERDOWN, 1, 150, 150));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 150, 150, SDL_TOUCH_MOUSEID));
  Send(Finger(SDL_FINGERUP, 1, 150, 150));
  Send(Mouse(SDL_MOUSEBUTTONUP, 150, 150, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(clicks, 2);

  // Dragged, each motion comes twice as well: the slider moves once.
  auto& slider = Place<Slider>("Volume", 400, 400, 400, 50);
  Send(Finger(SDL_FINGERDOWN, 1, 450, 420));
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 450, 420, SDL_TOUCH_MOUSEID));
  Send(Finger(SDL_FINGERMOTION, 1, 550, 420, 100, 0));
  SDL_Event copy{};
  copy.type = SDL_MOUSEMOTION;
  copy.motion.which = SDL_TOUCH_MOUSEID;
  copy.motion.xrel = 100;
  Send(copy);
  // The drag is 100 pixels on a slider 400 wide, so 0.25. Counting the mouse copy as well would
  // give 0.5, and jumping to the touched point would give (550 - 400) / 400 = 0.375.
  EXPECT_NEAR(slider.value(), 0.25f, 1e-4);
}

TEST_F(Pointers, AnElementDrawnOverAControlTakesThePress) {
  Object& panel = w.CreateObject("Panel", canvas);
  auto& rt = panel.AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size stretch the panel over the whole canvas. It has
  // only an Image, no button, and still has to stop the press.
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  panel.AddComponent<Image>();  // a later sibling: drawn on top of the button
  Send(Finger(SDL_FINGERDOWN, 1, 150, 150));
  Send(Finger(SDL_FINGERUP, 1, 150, 150));
  EXPECT_EQ(clicks, 0);

  // A control inside the panel still gets it; the press goes to the control, not its label.
  auto& inner = Place<Button>("Inner", 500, 500, 200, 200, &panel);
  int innerClicks = 0;
  inner.AddListener([&] { ++innerClicks; });
  // The label covers the inner button completely, so it is the topmost element at 600, 600. The
  // press has to pass from it to the button that is its parent.
  Place<Image>("Label", 0, 0, 200, 200, &inner.object());
  Send(Finger(SDL_FINGERDOWN, 1, 600, 600));
  Send(Finger(SDL_FINGERUP, 1, 600, 600));
  EXPECT_EQ(innerClicks, 1);
}

TEST_F(Pointers, TwoFingersSteerAndPressGasAtOnce) {
  auto& left = Place<SteerButton>("SteerLeft", 0, 0);
  left.kind = SteerButton::Kind::Left;
  auto& gas = Place<PedalButton>("GasPedal", 1600, 0);
  gas.kind = PedalButton::Kind::Gas;

  Send(Finger(SDL_FINGERDOWN, 1, 50, 50));
  Send(Finger(SDL_FINGERDOWN, 2, 1700, 100));
  EXPECT_TRUE(Held(Control::Left));
  EXPECT_FLOAT_EQ(w.input().Steer(), -1);
  EXPECT_TRUE(Held(Control::Gas));

  Send(Finger(SDL_FINGERUP, 1, 50, 50));
  EXPECT_FALSE(Held(Control::Left));
  EXPECT_TRUE(Held(Control::Gas)) << "the other finger still holds the gas";
  Send(Finger(SDL_FINGERUP, 2, 1700, 100));
  EXPECT_FALSE(Held(Control::Gas));
}

TEST_F(Pointers, KeysPressTheOnScreenButtonsAndShareThemWithFingers) {
  // No kind is set, so the checks on Control::Left below rely on SteerButton starting out as a
  // left button.
  auto& left = Place<SteerButton>("SteerLeft", 0, 0);
  auto& nitro = Place<PedalButton>("NitroButton", 1600, 300);
  nitro.kind = PedalButton::Kind::Nitro;
  int nitroPresses = 0, nitroReleases = 0;
  nitro.onPress.push_back([&] { ++nitroPresses; });
  nitro.onRelease.push_back([&] { ++nitroReleases; });

  // Shift runs the game's handlers on the nitro button, as a thumb on it would.
  Send(Key(true, SDL_SCANCODE_LSHIFT));
  EXPECT_TRUE(Held(Control::Nitro));
  EXPECT_TRUE(nitro.nitroRunning);
  EXPECT_EQ(nitroPresses, 1);
  Send(Key(false, SDL_SCANCODE_LSHIFT));
  EXPECT_FALSE(nitro.nitroRunning);
  EXPECT_EQ(nitroReleases, 1);

  // A finger and a key on the same steering button: it lets go when both have.
  Send(Finger(SDL_FINGERDOWN, 1, 50, 50));
  // The key presses the same button the finger is on. Each source has to be released for itself:
  // if the key-up simply cleared the button, the car would stop steering under a thumb that never
  // moved.
  Send(Key(true, SDL_SCANCODE_A));
  EXPECT_TRUE(left.pressed());
  Send(Key(false, SDL_SCANCODE_A));
  EXPECT_TRUE(Held(Control::Left)) << "the finger still holds it";
  EXPECT_TRUE(left.pressed());
  Send(Finger(SDL_FINGERUP, 1, 50, 50));
  EXPECT_FALSE(Held(Control::Left));
  EXPECT_FALSE(left.pressed());
}

TEST_F(Pointers, ASteeringButtonHiddenWhileHeldLetsGo) {
  auto& right = Place<SteerButton>("SteerRight", 0, 0);
  right.kind = SteerButton::Kind::Right;
  Send(Finger(SDL_FINGERDOWN, 1, 50, 50));
  EXPECT_TRUE(Held(Control::Right));
  right.object().SetActive(false);
  EXPECT_FALSE(Held(Control::Right));
  // The finger outlives the hold: it lifts over a button that is already hidden. Showing the
  // button again must not bring the hold back, unlike a pedal whose pressing flag was set by code
  // while hidden.
  Send(Finger(SDL_FINGERUP, 1, 50, 50));
  right.object().SetActive(true);
  EXPECT_FALSE(Held(Control::Right));
  EXPECT_EQ(devices.fingersDown(), 0u);
}

TEST_F(Pointers, DraggingMovesASliderByTheFractionOfItsWidth) {
  auto& slider = Place<Slider>("Volume", 400, 400, 400, 50);
  Send(Finger(SDL_FINGERDOWN, 1, 450, 420));
  Send(Finger(SDL_FINGERMOTION, 1, 650, 420, 200, 0));
  EXPECT_NEAR(slider.value(), 0.5f, 1e-4);
  // The finger is now past the slider's right edge at 800, and even off the 1920 pixel screen, yet
  // the drag goes on. The move is worth 1350 / 400 = 3.375 on top of 0.5, hence the clamp to 1.
  Send(Finger(SDL_FINGERMOTION, 1, 2000, 420, 1350, 0));
  EXPECT_FLOAT_EQ(slider.value(), 1.0f) << "clamped at the end";
  Send(Finger(SDL_FINGERUP, 1, 2000, 420));
  // If the drag were still alive, this would take 1000 / 400 = 2.5 off and leave the slider at its
  // lower end.
  Send(Finger(SDL_FINGERMOTION, 1, 1000, 420, -1000, 0));
  EXPECT_FLOAT_EQ(slider.value(), 1.0f) << "no drag once lifted";
}

TEST_F(Pointers, EscPressesTheControlTheGameBoundToIt) {
  int pauses = 0, backs = 0, others = 0;
  auto& pause = Place<Button>("Pause", 0, 900);
  pause.AddListener([&] { ++pauses; });
  pause.object().AddComponent<BackKeyControl>().priority = 1;  // over the screen's own back button
  auto& back = Place<Button>("Back", 300, 900);
  back.AddListener([&] { ++backs; });
  back.object().AddComponent<BackKeyControl>();
  Place<Button>("BackButton", 600, 900).AddListener([&] { ++others; });  // a name alone binds nothing

  Send(Key(true, SDL_SCANCODE_ESCAPE));
  Send(Key(false, SDL_SCANCODE_ESCAPE));
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(backs, 0);
  Send(Key(true, SDL_SCANCODE_ESCAPE, /*repeat=*/true));
  EXPECT_EQ(pauses, 1) << "holding Esc does not keep pausing";

  // With the higher priority control hidden, the press falls through to the next bound one. It
  // comes from the pad's Start button this time, which has to take the same path as Esc.
  pause.object().SetActive(false);
  Send(PadButton(true, 0, SDL_CONTROLLER_BUTTON_START));
  EXPECT_EQ(backs, 1);

  back.interactable = false;
  Send(Key(true, SDL_SCANCODE_ESCAPE));
  // Each control was pressed once before this, so the sum stays at 1 + 1 = 2: one is hidden and
  // the other not interactable.
  EXPECT_EQ(pauses + backs, 2) << "no bound control can be pressed: nothing";
  EXPECT_EQ(others, 0);
}

TEST_F(Pointers, TheViewKeyAndPadButtonTapTheMarkedViewControl) {
  int views = 0;
  auto& view = Place<Button>("ViewButton", 0, 900);
  view.AddListener([&] { ++views; });
  Send(Key(true, SDL_SCANCODE_C));
  EXPECT_EQ(views, 0) << "a name alone binds nothing";
  view.object().AddComponent<ViewKeyControl>();
  // The earlier C was never released, yet this one has to tap the view, while the event marked as
  // a repeat two lines on must not, even after a key-up. What tells a new press is the repeat
  // flag.
  Send(Key(true, SDL_SCANCODE_C));
  Send(Key(false, SDL_SCANCODE_C));
  Send(Key(true, SDL_SCANCODE_C, /*repeat=*/true));
  EXPECT_EQ(views, 1) << "one press, one view; holding it does not keep cycling";
  Send(PadButton(true, 0, SDL_CONTROLLER_BUTTON_Y));
  EXPECT_EQ(views, 2);
  view.object().SetActive(false);  // the run paused: its driving controls hidden
  Send(Key(true, SDL_SCANCODE_C));
  EXPECT_EQ(views, 2);
}

}  // namespace
}  // namespace tolvan
