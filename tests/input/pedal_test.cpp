/*
 * Exercises on-screen pedals without SDL events or screen positions. A test presses a pedal's
 * object through the world's pointers, or writes its pressing flag directly, then reads the
 * pedal's own flags and whether the world's input holds the matching control. A key is played by
 * calling SetHeld on the same input, which shows that one source letting go leaves the other's
 * hold in place.
 */
#include <gtest/gtest.h>

#include "platform/input/pedal_button.h"
#include "platform/runtime/world.h"

namespace tolvan {
namespace {

constexpr float kDt = 1.0f / 60.0f;

PedalButton& Pedal(World& w, const std::string& name, PedalButton::Kind kind) {
  auto& p = w.CreateObject(name).AddComponent<PedalButton>();
  p.kind = kind;  // set after Awake, as the scenes author it
  return p;
}

TEST(Pedals, GasAndNitroHoldTheirControlsAndReportTheirFlags) {
  World w;
  PedalButton& gas = Pedal(w, "GasButton", PedalButton::Kind::Gas);
  PedalButton& nitro = Pedal(w, "NitroButton", PedalButton::Kind::Nitro);
  int released = 0;
  nitro.onNitroReleased = [&] { ++released; };

  w.pointers().Press(gas.object());
  EXPECT_TRUE(gas.pressing);
  EXPECT_TRUE(gas.gasHeld);
  EXPECT_TRUE(w.input().Held(Control::Gas));
  w.pointers().Press(nitro.object());
  EXPECT_TRUE(nitro.nitroRunning);
  EXPECT_TRUE(w.input().Held(Control::Nitro));

  w.pointers().Release(&nitro.object(), true);
  EXPECT_FALSE(nitro.nitroRunning);
  EXPECT_FALSE(w.input().Held(Control::Nitro));
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(w.input().Held(Control::Gas)) << "the gas pedal is still touched";
  w.pointers().Release(&gas.object(), true);
  EXPECT_FALSE(gas.pressing);
  EXPECT_FALSE(gas.gasHeld);
  EXPECT_FALSE(w.input().Held(Control::Gas));
}

// The nitro handler holds the gas pedal down in code: the car must see it as gas.
TEST(Pedals, PressingSetByCodeHoldsTheGasWithoutATouch) {
  World w;
  PedalButton& gas = Pedal(w, "GasButton", PedalButton::Kind::Gas);
  // No frame runs between this write and the check, so the flag has to count for the input at
  // once. gasHeld stays false here although the control is held, so the two flags cannot stand in
  // for each other.
  gas.pressing = true;
  EXPECT_TRUE(w.input().Held(Control::Gas));
  EXPECT_FALSE(gas.gasHeld);
  w.input().SetHeld(Control::Gas, true);  // a key as well
  gas.pressing = false;
  EXPECT_TRUE(w.input().Held(Control::Gas)) << "the key still holds it";
  w.input().SetHeld(Control::Gas, false);
  EXPECT_FALSE(w.input().Held(Control::Gas));

  // Set while hidden, it holds from when the pedal shows.
  gas.object().SetActive(false);
  gas.pressing = true;
  EXPECT_FALSE(w.input().Held(Control::Gas));
  gas.object().SetActive(true);
  EXPECT_TRUE(w.input().Held(Control::Gas));
}

TEST(Pedals, IgnoredWhenNotInteractableReleasedWhenHiddenOrGoneAndOnlyInTheirOwnWorld) {
  World w;
  PedalButton& brake = Pedal(w, "BrakeButton", PedalButton::Kind::Brake);
  brake.interactable = false;
  w.pointers().Press(brake.object());
  EXPECT_FALSE(brake.pressing);
  EXPECT_FALSE(w.input().Held(Control::Brake));

  PedalButton& nitro = Pedal(w, "NitroButton", PedalButton::Kind::Nitro);
  int released = 0;
  nitro.onNitroReleased = [&] { ++released; };
  w.pointers().Press(nitro.object());
  World other;
  // Same name and kind in a second world, but never pressed: it would read as held if pedals
  // shared their state across worlds.
  Pedal(other, "NitroButton", PedalButton::Kind::Nitro);
  EXPECT_TRUE(w.input().Held(Control::Nitro));
  EXPECT_FALSE(other.input().Held(Control::Nitro));
  // Hiding the pedal has to do what lifting the finger would: drop the hold, clear nitroRunning
  // and call onNitroReleased once, though no Release is sent.
  nitro.object().SetActive(false);
  EXPECT_FALSE(nitro.nitroRunning);
  EXPECT_EQ(released, 1);
  EXPECT_FALSE(w.input().Held(Control::Nitro));

  PedalButton& gas = Pedal(w, "GasButton", PedalButton::Kind::Gas);
  gas.pressing = true;
  w.Destroy(gas.object());
  // A frame runs before the check, so the hold has to be gone by the end of that frame, not
  // necessarily within Destroy itself.
  w.Frame(kDt);
  EXPECT_FALSE(w.input().Held(Control::Gas)) << "a pedal that is gone holds nothing";
}

TEST(Pedals, ACopiedPedalHoldsForItselfOnly) {
  World w;
  Object& tpl = w.CreatePrefab("Pedals");
  // The kind is set on the template alone; the copies are expected to carry it, which is how a's
  // flag comes to hold Brake.
  tpl.AddComponent<PedalButton>().kind = PedalButton::Kind::Brake;
  Object& a = w.Instantiate(tpl);
  Object& b = w.Instantiate(tpl);
  a.GetComponent<PedalButton>()->pressing = true;
  EXPECT_TRUE(w.input().Held(Control::Brake));
  b.GetComponent<PedalButton>()->pressing = false;
  EXPECT_TRUE(w.input().Held(Control::Brake)) << "b's flag is b's own";
  a.GetComponent<PedalButton>()->pressing = false;
  EXPECT_FALSE(w.input().Held(Control::Brake));
}

}  // namespace
}  // namespace tolvan
