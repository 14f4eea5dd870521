/*
 * Builds a whole run in code and keeps pointers into it, so a test can act on one component and
 * read the effect on another. The constructor saves mode and level before it creates any object,
 * wires the components by hand and ends with one frame. After that Frames and Seconds move the
 * world in steps of kDt, Crash hands a hit straight to the health component, and Wreck repeats
 * hits and waits until the run's state is no longer Driving.
 */
#pragma once
// A gameplay scene for the run's rules, without a map or physics: the profile on an
// encrypted in-memory store, the drift score, the health bar, the run's controller
// with its panels, and a player car whose body can be wrecked and repaired.
#include <array>
#include <memory>
#include <string>

#include "platform/physics/rigidbody.h"
#include "platform/runtime/animator.h"
#include "platform/runtime/audio.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/world.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/vehicle/car_controller.h"
#include "profile/player_inventory.h"
#include "session/car_bodies_holder.h"
#include "session/health_manager.h"
#include "session/mini_game_controller.h"
#include "session/scenes_controller.h"
#include "session/score_manager.h"
#include "tests/session/score_fixture.h"

namespace tolvan::testing {

class RunScene {
 public:
  // The rating is cut to whole health points, so 4.9 gives the profile 4; mode and level are
  // passed on through the saved prefs.
  explicit RunScene(float healthRating = 4, int mode = 0, int level = 0) {
    w.log().SetSink([](const std::string&) {});
    auto plain = std::make_shared<MemoryPrefs>();
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(7);
    // Both arguments rest on the same memory store, so encrypted entries lie beside the plain
    // ones.
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    w.prefs().SetInt("Mode", mode);
    w.prefs().SetInt("levelNo", level);
    profile = &w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    profile->CurrentHealthPoints = int(healthRating);

    Object& car = w.CreateObject("Car");
    car.tag = "Player";
    body = &car.AddComponent<Rigidbody>();
    body->drag = 0.05f;
    controller = &car.AddComponent<CarController>();
    Object& bodyRoot = w.CreateObject("Body", &car);
    w.CreateObject("NormalBody", &bodyRoot);
    w.CreateObject("DamagedBody", &bodyRoot).SetActive(false);
    w.CreateObject("Explode", &bodyRoot).SetActive(false);
    bodies = &bodyRoot.AddComponent<CarBodiesHolder>();
    carObject = &car;

    Object& scoreObject = w.CreateObject("ScoreManager");
    score = &scoreObject.AddComponent<ScoreManager>();
    score->ScoreText = Label("ScoreText");
    score->TotalScoreText = Label("TotalScoreText");
    score->ScoreMultiplierText = Label("ScoreMultiplierText");

    Object& healthObject = w.CreateObject("HealthManager");
    Object& bar = w.CreateObject("HealthBar", &healthObject);
    bar.AddComponent<Animator>();
    health = &healthObject.AddComponent<HealthManager>();
    health->HealthBarFiller = &bar.AddComponent<Image>();
    health->GameOverFlash = Panel("GameOverFlash");

    Object& mgc = w.CreateObject("MiniGameController");
    run = &mgc.AddComponent<MiniGameController>();
    run->SaveMePopup = Panel("SaveMePopup");
    run->ResultScreen = Panel("ResultScreen");
    run->PauseMenu = Panel("PauseMenu");
    run->LevelFailed = Panel("LevelFailed");
    run->DoubleCoinsButton = Panel("DoubleCoinsButton", true);
    run->EndingScoreText = Label("EndingScoreText");
    run->EndingCashText = Label("EndingCashText");
    run->HScore = Label("HScore");
    run->levelRewardText = Label("levelRewardText");
    run->TotalCashText = Label("TotalCashText");
    // The ten amounts all differ, so a reward tells which entry it came from.
    run->levelReward = {500, 750, 1000, 1250, 1500, 2000, 2500, 3000, 4000, 5000};
    run->carController = controller;

    // The set-up finds no lists here; it only has to name the car.
    auto& sc = w.CreateObject("ScenesController").AddComponent<ScenesController>();
    sc.tempCar = car;
    score->PlayerCar = car;
    // This frame comes last so the components start with their references already set; a test
    // begins one kDt into the scene.
    w.Frame(kDt);  // starts
  }
  // The pointers lead into this scene's own world, so a copy's pointers would still act on the
  // first scene's objects.
  RunScene(const RunScene&) = delete;

  // The Animator sits on the same object as the Text, so code holding the Text can reach it
  // through GetComponent.
  Text* Label(const char* name) {
    Object& o = w.CreateObject(name);
    o.AddComponent<Animator>();
    return &o.AddComponent<Text>();
  }
  Object& Panel(const char* name, bool on = false) {
    Object& o = w.CreateObject(name);
    o.SetActive(on);
    return o;
  }
  // An unset reference counts as not shown, so a false result does not prove that the panel
  // exists.
  bool Shown(const ObjectRef& o) const { return o && o->activeSelf(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
  }
  // Rounds to whole frames: 2.1 s is 126 of them, and less than half a frame runs none.
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kDt))); }
  // A hard hit from the car's own collision hook.
  void Crash(const char* with = "Barrier", float speed = 30) { health->OnPlayerCollision(with, speed); }
  // Hits spaced past the immunity until the car is wrecked.
  void Wreck() {
    // The state is checked before the wait, so no time has passed since the wrecking hit. A car
    // that survives 100 hits ends the loop with the state still Driving.
    for (int i = 0; i < 100; ++i) {
      Crash();
      if (run->state() != RunState::Driving) return;
      Seconds(2.1);
    }
  }
  // Replaces the total instead of adding to it.
  void Bank(int32_t points) { score->TotalScoreCounter = points; }

  World w;
  PlayerInventory* profile = nullptr;
  Object* carObject = nullptr;
  Rigidbody* body = nullptr;
  CarController* controller = nullptr;
  CarBodiesHolder* bodies = nullptr;
  ScoreManager* score = nullptr;
  HealthManager* health = nullptr;
  MiniGameController* run = nullptr;
};

}  // namespace tolvan::testing
