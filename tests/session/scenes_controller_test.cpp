/*
 * Builds a small world with the garage's long-lived objects, car and rim templates and a
 * registered gameplay scene, then loads it and checks what ScenesController makes of it. The
 * player's choices come from two places, the prefs (mode, level, rims) and SharedObject (car,
 * suspension, camber), and both must be filled before the load. One frame after the load the car
 * should stand at its start point with its rims fitted, known to the camera, score and health. The
 * wheel settings follow after a delay, so those tests count frames. A restart is simply the same
 * scene loaded again over the same choices.
 */
#include "session/scenes_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "flow/shared_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/wheel.h"
#include "profile/player_inventory.h"
#include "session/car_bodies_holder.h"
#include "session/cars_holder.h"
#include "session/health_manager.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/player_car.h"
#include "session/rims_holder.h"
#include "session/score_manager.h"

namespace tolvan {
namespace {

// Delays are counted in these frames: 0.2 s is 12 of them.
constexpr float kDt = 1.0f / 60.0f;

// Remembers, when it starts, whether the car was already there.
struct StartProbe : Component {
  // Set once, in Start, so it tells whether the car was there at that moment and not whether it
  // came later.
  bool sawCar = false;
  void Start() override { sawCar = PlayerCar(world()) != nullptr; }
};

// A car template: body, controller, two wheel colliders with their wheels, and the
// drawn wheels the rims go on.
Object& MakeCar(World& w, const std::string& name, bool withWheels = true) {
  Object& car = w.CreatePrefab(name);
  car.AddComponent<Rigidbody>();
  // Without wheels the template also gets no CarBodiesHolder, which is the case where no rims can
  // be fitted.
  if (withWheels) {
    Object& colliders = w.CreateObject("WheelColliders", &car);
    Object& drawn = w.CreateObject("Wheels", &car);
    auto& holder = car.AddComponent<CarBodiesHolder>();
    for (const char* side : {"L", "R"}) {
      Object& wo = w.CreateObject(side, &colliders);
      // The template's 0.14 and the camber of 3 differ from the 0.3 and 5 in SharedObject, so a
      // test can see whether the settings have arrived.
      wo.AddComponent<WheelCollider>().suspensionDistance = 0.14f;
      auto& wheel = wo.AddComponent<Wheel>();
      wheel.camber = 3;
      Object& model = w.CreateObject(std::string("Wheel_") + side, &drawn);
      // Set off from the car's origin, so a rim left at the origin and not on its wheel would be
      // noticed.
      model.transform().localPosition = {side[0] == 'L' ? -0.8f : 0.8f, 0.3f, 0};
      wheel.wheelModel = model;
      // The holder lists the drawn wheels, not the colliders: the rims become children of these.
      holder.Wheels.emplace_back(model);
    }
  }
  car.AddComponent<CarController>();
  return car;
}

// Each test names just the choices it changes, by designated initializer. Those must follow the
// order of declaration, so moving a field here can break the callers.
struct SceneChoices {
  int mode = -1;  // -1: no "Mode" stored
  int levelNo = 0;
  int carIndex = 0;
  int storedRim = -1;  // -1: none stored for the car
  bool carsWithWheels = true;
  bool emptyCarList = false;
};

// A world with the garage's long-lived objects, the templates and a gameplay scene,
// loaded once on construction.
class Gameplay {
 public:
  // The order matters: the prefs are replaced before PlayerInventory exists, the inventory exists
  // before a rim is stored through it, and the scene is registered before it is loaded.
  explicit Gameplay(const SceneChoices& s = {}) {
    w.log().SetSink([](const std::string&) {});
    auto plain = std::make_shared<MemoryPrefs>();
    std::array<uint8_t, KeyMaterial::kSize> bytes{};
    bytes.fill(3);
    w.SetPrefs(plain, std::make_shared<EncryptedPrefs>(plain, KeyMaterial(bytes)));
    // With -1 the key stays absent, which is a different case from a stored 0.
    if (s.mode >= 0) w.prefs().SetInt("Mode", s.mode);
    w.prefs().SetInt("levelNo", s.levelNo);
    w.CreateObject("PlayerInventory").AddComponent<PlayerInventory>();
    auto& shared = w.CreateObject("SharedObject").AddComponent<SharedObject>();
    shared.CarIndex = s.carIndex;
    shared.CarSuspension = 0.3f;
    shared.CarCamber = 5;
    // Stored under the name of the spawned copy, not the template's. It is CarB's rim, so a test
    // needs carIndex 1 for it to matter.
    if (s.storedRim >= 0) PlayerInventory::Instance->SetCarRims("CarB(Clone)", s.storedRim);

    std::vector<ObjectRef> cars, rims;
    if (!s.emptyCarList)
      for (const char* n : {"CarA", "CarB"}) cars.emplace_back(MakeCar(w, n, s.carsWithWheels));
    for (const char* n : {"Rim0", "Rim1"}) {
      Object& rim = w.CreatePrefab(n);
      rim.transform().localPosition = {5, 5, 5};  // must not carry over to the fitted copy
      rims.emplace_back(rim);
    }

    // The lists are captured by value because the loader runs again on each load, long after this
    // constructor's locals are gone. Every load therefore spawns from the same templates.
    w.scenes().Register("Drive", [cars, rims](World& w, Scene&) {
      // The set-up comes first, so it runs before the singletons below have woken.
      auto& sc = w.CreateObject("ScenesController").AddComponent<ScenesController>();
      w.CreateObject("Probe").AddComponent<StartProbe>();
      Object& carPos = w.CreateObject("CarPos");
      carPos.transform().SetPositionAndRotation({1, 0, 2}, Quat::Euler(0, 90, 0));
      Object& camera = w.CreateObject("GameplayCamera");
      camera.AddComponent<FollowCamera>();
      Object& scoreObject = w.CreateObject("ScoreManager");
      scoreObject.AddComponent<ScoreManager>();
      Object& canvas = w.CreateObject("GameplayCanvas");
      // Hidden here, so finding it active later shows that the set-up switched it on.
      canvas.SetActive(false);
      // These references are filled after the component has been added, so the controller must not
      // read them while it is being added.
      sc.CarPos = carPos;
      sc.GameplayCamera = camera;
      sc.ScoreManagerObject = scoreObject;
      sc.GameplayCanvasObject = canvas;

      Object& mgc = w.CreateObject("MiniGameController");
      mgc.AddComponent<MiniGameController>();
      mgc.AddComponent<CarsHolder>().cars = cars;
      mgc.AddComponent<RimsHolder>().Rims = rims;
      auto& levels = w.CreateObject("LEVELMANAGER").AddComponent<LEVELMANAGER>();
      for (int i = 0; i < 10; ++i) {
        Object& p = w.CreateObject("SpawnPoint" + std::to_string(i));
        // Each point has its own place and heading, so a wrong index shows: point 3 is at x 103
        // and turned 30 degrees. The points also lie far from CarPos at x 1.
        p.transform().SetPositionAndRotation({100.0f + i, 0, -50}, Quat::Euler(0, 10.0f * i, 0));
        levels.SpawnPoints.emplace_back(p);
      }
      Object& health = w.CreateObject("HealthManager");
      auto& bar = w.CreateObject("HealthBarFiller", &health).AddComponent<Image>();
      // Starts at a quarter, so a full bar later means that the set-up refilled it.
      bar.fillAmount = 0.25f;
      health.AddComponent<HealthManager>().HealthBarFiller = &bar;
    });
    Load();
  }

  // Loads the scene and runs one frame, in which the set-up does its work. Calling it again
  // restarts the scene, and pointers to the earlier car are then no longer valid.
  void Load() {
    w.scenes().LoadScene("Drive");
    w.Frame(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kDt);
  }
  // Looked up anew on each call, so it gives the current car after a restart, or null if none was
  // spawned.
  Object* Car() { return PlayerCar(w); }
  // Needs a spawned car. Inactive wheels are not included, since the search skips them unless told
  // otherwise.
  std::vector<WheelCollider*> Colliders() { return Car()->GetComponentsInChildren<WheelCollider>(); }

  World w;
};

// Just Mode 1 uses the level's spawn point. The other rows store a level too, and it must be
// ignored in favour of CarPos.
TEST(GameplaySetUp, StartPointFollowsModeAndLevel) {
  struct Case {
    const char* what;
    int mode, levelNo;
    Vec3 position;
    float yaw;
  } cases[] = {
      {"no mode stored", -1, 5, {1, 0, 2}, 90},
      {"free mode", 0, 3, {1, 0, 2}, 90},
      {"a mode other than levels", 2, 3, {1, 0, 2}, 90},
      {"drift level 3: the fourth spawn point", 1, 3, {103, 0, -50}, 30},
      {"drift level 0", 1, 0, {100, 0, -50}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gameplay g({.mode = c.mode, .levelNo = c.levelNo});
    ASSERT_NE(g.Car(), nullptr);
    Pose p = g.Car()->transform().pose();
    EXPECT_EQ(p.position, c.position);
    // Compares headings by angle: a quaternion and its negative stand for the same rotation, and
    // rounding leaves small differences.
    EXPECT_NEAR(AngleDeg(p.rotation.Forward(), Quat::Euler(0, c.yaw, 0).Forward()), 0, 1e-3);
  }
}

TEST(GameplaySetUp, SpawnedCarIsWiredToCameraScoreHudAndHealthBeforeAnythingStarts) {
  Gameplay g({.carIndex = 1});
  Object* car = g.Car();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name, "CarB(Clone)");
  // The car has to belong to the gameplay scene, so that the next load removes it along with the
  // rest.
  EXPECT_EQ(car->scene(), g.w.scenes().GetActiveScene());
  EXPECT_EQ(FollowCamera::instance()->playerCar.get(), car->GetComponent<CarController>());
  EXPECT_EQ(ScoreManager::instance->PlayerCar.get(), car);
  EXPECT_TRUE(g.w.Find("GameplayCanvas")->activeSelf());
  EXPECT_EQ(HealthManager::Instance->HealthBarFiller->fillAmount, 1.0f);
  // One more frame makes sure that the probe's Start has run before its record is read.
  g.Frames(1);
  EXPECT_TRUE(g.w.FindObjectOfType<StartProbe>()->sawCar);
  // Two templates exist as well, so a count of one shows that they are not found as live cars.
  EXPECT_EQ(g.w.FindObjectsOfType<CarController>().size(), 1u);
}

TEST(GameplaySetUp, StoredRimGoesOnEveryWheel) {
  struct Case {
    const char* what;
    int stored;
    const char* rim;
  } cases[] = {
      {"nothing stored: rim 0", -1, "Rim0(Clone)"},
      {"rim 1 stored", 1, "Rim1(Clone)"},
      {"stored index past the list: rim 0", 7, "Rim0(Clone)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gameplay g({.carIndex = 1, .storedRim = c.stored});
    auto* body = g.Car()->GetComponent<CarBodiesHolder>();
    ASSERT_EQ(body->Wheels.size(), 2u);
    for (const ObjectRef& wheel : body->Wheels) {
      ASSERT_NE(wheel.get(), nullptr);
      // Exactly one child: the rim is fitted once on each wheel.
      ASSERT_EQ(wheel->children().size(), 1u);
      const Object& rim = *wheel->children()[0];
      EXPECT_EQ(rim.name, c.rim);
      EXPECT_EQ(rim.transform().localPosition, Vec3::Zero());
      EXPECT_EQ(rim.transform().localRotation, Quat::Identity());
      EXPECT_EQ(rim.transform().position(), wheel->transform().position());
    }
    // One line for index 7 although the car has two wheels: the index is resolved once for the
    // car, not again for each wheel.
    EXPECT_EQ(
        g.w.log().Count("error: ScenesController: rim index 7 is outside the rim list (2 entries); using entry 0"),
        c.stored == 7 ? 1u : 0u);
  }
}

// The garage writes the wheel settings to the session state even when they were never
// opened; the car gets them 0.2 s after it appears, on every active wheel.
TEST(GameplaySetUp, WheelSettingsArriveAfterAFifthOfASecond) {
  Gameplay g;
  Object* car = g.Car();
  // Goes from R up to WheelColliders and down to its second child, which is R again because L was
  // made first.
  Object& spare = *car->transform().Find("WheelColliders/R")->object().parent()->children()[1];
  spare.SetActive(false);
  g.Frames(10);  // 1/6 s
  // Passing true includes the inactive wheel, so both are checked before the delay ends.
  for (WheelCollider* wc : car->GetComponentsInChildren<WheelCollider>(true)) {
    EXPECT_EQ(wc->suspensionDistance, 0.14f);
    EXPECT_EQ(wc->GetComponent<Wheel>()->camber, 3.0f);
  }
  // Now 13 / 60 = 0.217 s since construction, just past the delay.
  g.Frames(3);
  auto* left = car->transform().Find("WheelColliders/L")->object().GetComponent<WheelCollider>();
  EXPECT_EQ(left->suspensionDistance, 0.3f);
  EXPECT_EQ(left->GetComponent<Wheel>()->camber, 5.0f);
  EXPECT_EQ(left->camber, 5.0f);  // re-aligned at once
  auto* right = spare.GetComponent<WheelCollider>();
  EXPECT_EQ(right->suspensionDistance, 0.14f);  // inactive wheels are left alone
}

TEST(GameplaySetUp, RestartSpawnsAFreshCarWithTheSameChoices) {
  Gameplay g({.mode = 1, .levelNo = 2, .carIndex = 1, .storedRim = 1});
  // Long enough for the first car to have received its wheel settings before the marks are made.
  g.Frames(20);
  // A reference and not a plain pointer: it turns false when the car is destroyed, which is
  // checked after the reload.
  ObjectRef first = g.Car();
  // Leave marks on the first run that must not reach the second.
  first->transform().SetPosition({0, 0, 0});
  // Neither the template's 0.14 nor the chosen 0.3, so a value carried over from the first run
  // would stand out.
  for (WheelCollider* wc : g.Colliders()) wc->suspensionDistance = 0.01f;
  ScoreManager::instance->TotalScoreCounter = 999;

  g.Load();
  ASSERT_FALSE(first);
  Object* second = g.Car();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name, "CarB(Clone)");
  // Level 2 again, so the third spawn point, and not the origin where the first car was left.
  EXPECT_EQ(second->transform().position(), (Vec3{102, 0, -50}));
  EXPECT_EQ(ScoreManager::instance->PlayerCar.get(), second);
  EXPECT_EQ(ScoreManager::instance->TotalScoreCounter, 0);
  EXPECT_EQ(second->GetComponent<CarBodiesHolder>()->Wheels[0]->children()[0]->name, "Rim1(Clone)");
  // The delay starts over for the new car, so the settings must arrive a second time.
  g.Frames(13);
  for (WheelCollider* wc : g.Colliders()) EXPECT_EQ(wc->suspensionDistance, 0.3f);
  EXPECT_EQ(g.w.FindObjectsOfType<CarController>().size(), 1u);
}

// Authoring mistakes are named in the log and the scene still gets a car where one can be had.
TEST(GameplaySetUp, BadListsAreLoggedAndTheCarStillSpawns) {
  struct Case {
    const char* what;
    SceneChoices setup;
    const char* car;  // nullptr: no car can be spawned
    const char* line;
  } cases[] = {
      {"car index past the list",
       {.carIndex = 5},
       "CarA(Clone)",
       "error: ScenesController: car index 5 is outside the car list (2 entries); using entry 0"},
      {"negative car index",
       {.carIndex = -1},
       "CarA(Clone)",
       "error: ScenesController: car index -1 is outside the car list (2 entries); using entry 0"},
      {"level past the spawn points",
       {.mode = 1, .levelNo = 12},
       "CarA(Clone)",
       "error: ScenesController: spawn point index 12 is outside the spawn point list (10 entries); using entry 0"},
      {"template without wheels",
       {.carsWithWheels = false},
       "CarA(Clone)",
       "error: ScenesController: car \"CarA(Clone)\" has no wheels in its CarBodiesHolder; no rims fitted"},
      {"no cars at all", {.emptyCarList = true}, nullptr, "error: ScenesController: the car list is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gameplay g(c.setup);
    // Exactly one line: the mistake is reported, and not repeated for the same load.
    EXPECT_EQ(g.w.log().Count(c.line), 1u);
    if (c.car) {
      ASSERT_NE(g.Car(), nullptr);
      EXPECT_EQ(g.Car()->name, c.car);
    } else {
      // With an empty list there is no entry 0 to fall back on, so the scene runs without a car.
      EXPECT_EQ(g.Car(), nullptr);
    }
    g.Frames(15);  // the delayed wheel settings run without a fault
    // The bar is refilled even when no car could be spawned.
    EXPECT_EQ(HealthManager::Instance->HealthBarFiller->fillAmount, 1.0f);
  }
  // The same bad level once more, now for the place: entry 0 of the spawn points at x 100, and not
  // CarPos.
  Gameplay level({.mode = 1, .levelNo = 12});
  EXPECT_EQ(level.Car()->transform().position(), (Vec3{100, 0, -50}));
}

TEST(GameplaySetUp, SecondControllerInTheSceneRemovesItselfWithoutSpawning) {
  Gameplay g;
  // Kept for comparing, since Instance must still name this controller after the second one has
  // woken.
  ScenesController* first = ScenesController::Instance.get();
  Object& extra = g.w.CreateObject("Extra");
  extra.AddComponent<ScenesController>();
  g.Frames(1);
  EXPECT_EQ(ScenesController::Instance.get(), first);
  // The whole object goes, not just its component, and the single car below shows that the extra
  // controller spawned none before it went.
  EXPECT_EQ(g.w.Find("Extra"), nullptr);
  EXPECT_EQ(g.w.FindObjectsOfType<CarController>().size(), 1u);
}

}  // namespace
}  // namespace tolvan
