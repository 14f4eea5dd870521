// Minimal garage: enough to walk the scene chain until its own screen is built.
#include "content/cars.h"
#include "content/game_scenes.h"
#include "content/ui_kit.h"
#include "flow/load_scene.h"
#include "flow/shared_object.h"
#include "profile/player_inventory.h"

namespace tolvan {

using namespace ui;

namespace {

// What the garage's show-car refresh hands to the run, for the first car of the list
// with its authored ride height and camber.
void ChooseFirstCar() {
  const CarSpec& spec = CarSpecs().front();
  if (SharedObject::Instance) {
    SharedObject::Instance->CarIndex = 0;
    SharedObject::Instance->CarSuspension = spec.defaultSuspension;
    SharedObject::Instance->CarCamber = spec.minCamber;
  }
  if (PlayerInventory::Instance) {
    PlayerInventory::Instance->CurrentHealthPoints = static_cast<int>(spec.healthPoints);
    PlayerInventory::Instance->CurrentHUDColor = spec.paint;
  }
}

}  // namespace

void BuildGarageScene(World& w, Scene&) {
  Object& canvas = MakeCanvas(w, "GarageCanvas");
  Image& bg = MakePanel(w, "GarageScreen", canvas, Fill(), {0.12f, 0.13f, 0.17f, 1});
  bg.cornerRadius = 0;
  MakeLabel(w, "Title", bg.object(), AnchoredAt({0.5f, 1}, 1200, 140, 0, -100), "GARAGE", 96, palette::kText).bold =
      true;
  Object& loading = AddLoadingScreen(w, canvas);
  ObjectRef screen(loading);
  MakeButton(
      w, "BackButton", bg.object(), AnchoredAt({0, 1}, 260, 90, 40, -40), "BACK",
      [screen] { ShowLoadingScreen(screen.get(), "MainMenu"); }, palette::kMuted);
  // Free drive, or the first drift level, on the drift track.
  World* wp = &w;
  MakeButton(w, "PlayButton", bg.object(), Centered(520, 130, 0, 40), "FREE DRIVE", [wp, screen] {
    ChooseFirstCar();
    WritePlain(wp->prefs(), keys::kMode, 0);
    ShowLoadingScreen(screen.get(), "DriftTrack");
  });
  MakeButton(w, "LevelButton", bg.object(), Centered(520, 130, 0, -130), "DRIFT LEVEL 1", [wp, screen] {
    ChooseFirstCar();
    WritePlain(wp->prefs(), keys::kMode, 1);
    WritePlain(wp->prefs(), keys::kLevel, 0);
    ShowLoadingScreen(screen.get(), "DriftTrack");
  });
}

}  // namespace tolvan
