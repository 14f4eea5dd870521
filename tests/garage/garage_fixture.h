#pragma once
// The real garage scene in a headless world with a fresh profile, and what its tests
// press and read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/game_scenes.h"
#include "flow/shared_object.h"
#include "garage/car_attributes.h"
#include "garage/ui_manager.h"
#include "platform/runtime/pointer.h"
#include "platform/store/encrypted_prefs.h"
#include "profile/player_inventory.h"

namespace tolvan {

// A store whose Nth text write (counted from when it is armed) does not land, and whose
// transactions cannot start while `busy` is set (another program holds it).
class FailingPrefs : public MemoryPrefs {
 public:
  int failAt = 0;
  bool busy = false;
  void SetString(const std::string& k, const std::string& v) override {
    if (failAt > 0 && ++writes_ == failAt) {
      ++status().failedWrites;
      status().lastFailure = "a write the test made fail";
      return;
    }
    MemoryPrefs::SetString(k, v);
  }
  bool Begin() override {
    if (!busy) return MemoryPrefs::Begin();
    ++status().failedWrites;
    status().lastFailure = "another program holds the profile";
    return false;
  }
  void Arm(int n) {
    failAt = n;
    writes_ = 0;
  }

 private:
  int writes_ = 0;
};

inline KeyMaterial GarageTestKey() {
  std::array<uint8_t, KeyMaterial::kSize> b{};
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(3 * i + 1);
  return KeyMaterial(b);
}

class GarageTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    world.log().SetSink([](const std::string&) {});
    world.SetPrefs(plain, secure);
    world.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    world.CreateObject("SharedObject").AddComponent<SharedObject>();
    RegisterScenes(world);
    Frames(1);
  }

  void OpenGarage() {
    UIManager* before = UIManager::Instance.get();
    world.scenes().LoadScene("Garage");
    auto ready = [&] {
      return UIManager::Instance && UIManager::Instance.get() != before && UIManager::Instance->CurrentSelectedCar;
    };
    for (int i = 0; i < 120 && !ready(); ++i) Frames(1);
    ASSERT_TRUE(UIManager::Instance);
    ASSERT_TRUE(UIManager::Instance->CurrentSelectedCar);
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

  // Presses a control as a finger would; fails the test when it cannot be pressed.
  void Tap(const std::string& name) {
    Object* o = FindActiveControl(world, name);
    ASSERT_NE(o, nullptr) << "no pressable " << name;
    world.pointers().Tap(*o);
    Frames(1);
  }
  bool Pressable(const std::string& name) { return FindActiveControl(world, name) != nullptr; }
  bool Active(const ObjectRef& o) { return o && o->activeInHierarchy(); }

  UIManager& ui() { return *UIManager::Instance; }
  PlayerInventory& inv() { return *PlayerInventory::Instance; }
  SharedObject& shared() { return *SharedObject::Instance; }
  CarAttributes& attrs() { return *ui().CurrentAttributes(); }
  std::string shownName() { return ui().CurrentCarId(); }
  void ShowCar(int index) {
    while (ui().CurrentIndex != index) ui().SwitchRightSelection();
    Frames(1);
  }

  std::shared_ptr<FailingPrefs> plain = std::make_shared<FailingPrefs>();
  std::shared_ptr<EncryptedPrefs> secure = std::make_shared<EncryptedPrefs>(plain, GarageTestKey());
  World world;
};

}  // namespace tolvan
