// The run every gameplay map shares: the run's controller, the car and rim lists, the
// level manager, the drift score, the health bar, the follow camera and the driving HUD,
// wired the way the gameplay set-up expects; and the drift track scene built with it.
#include <algorithm>

#include "content/cars.h"
#include "content/game_scenes.h"
#include "content/gameplay_run.h"
#include "content/levels/drift_levels.h"
#include "content/look/effects.h"
#include "content/maps/drift_track.h"
#include "content/rims.h"
#include "content/run/hud.h"
#include "content/run/run_panels.h"
#include "content/run/run_texts.h"
#include "content/run/view_button.h"
#include "content/ui_kit.h"
#include "flow/hud_color_applier.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/input/handbrake_button.h"
#include "platform/input/pedal_button.h"
#include "platform/input/steer_button.h"
#include "platform/physics/colliders.h"
#include "platform/runtime/audio.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/follow_camera.h"
#include "session/camera_shake.h"
#include "session/car_feedback.h"
#include "session/car_recovery.h"
#include "session/cars_holder.h"
#include "session/health_manager.h"
#include "session/iso_camera.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/nos_controller.h"
#include "session/rims_holder.h"
#include "session/scenes_controller.h"
#include "session/score_manager.h"
#include "session/slow_mo_trigger.h"

namespace tolvan {

using namespace ui;

namespace {

constexpr Color kHandbrakeOrange{0.98f, 0.46f, 0.10f, 1};
constexpr Color kEdgeConcrete{0.72f, 0.71f, 0.68f, 1};

template <class T>
T& HudButton(World& w, const std::string& name, Object& hud, const Rect& r, const std::string& label, Color c) {
  Image& bg = MakePanel(w, name, hud, r, c);
  bg.cornerRadius = r.size.y * 0.5f;
  auto& b = bg.object().template AddComponent<T>();
  // Short labels big, long ones shrunk to fit inside the circle with a margin: a bold
  // capital is about 0.7 of the size wide, and the circle's chord leaves ~75% of it.
  // Letters, not bytes: an Arabic letter takes two bytes of UTF-8 but one letter's room.
  size_t letters = std::count_if(label.begin(), label.end(), [](char ch) { return (ch & 0xC0) != 0x80; });
  float size = std::min(r.size.y * 0.32f, 1.05f * r.size.x / static_cast<float>(std::max<size_t>(letters, 1)));
  MakeLabel(w, "Text", bg.object(), Fill(), label, size, palette::kInk).bold = true;
  return b;
}

// The driving HUD: the readouts (content/run/hud.h), the pause control; left/right
// steering and the handbrake on the left thumb, pedals on the right (steering buttons, not a wheel or tilt, are the
// default on phones). The controls sit in their own node, hidden while paused or in the intro.
struct Hud {
  Object* canvas;
  Object* controls;
  PedalButton* gas;
  PedalButton* nitro;
  Text* speed;
};

Hud BuildHud(World& w, ScoreManager& score, HealthManager& health, HUDColorApplier& tint, MiniGameController& run) {
  DrivingHud readouts = BuildDrivingHud(w, score, health, tint, run);
  Object& canvas = *readouts.canvas;
  Text& speed = *readouts.speed;

  Object& controls = MakeNode(w, "DrivingControls", canvas, Fill());
  Ref<MiniGameController> mgc(&run);
  Button& pause = MakeButton(
      w, "PauseButton", controls, AnchoredAt({1, 1}, 110, 110, -40, -40), Say(hud_text::kPause),
      [mgc] {
        if (!mgc) return;
        mgc->DisplayPauseMenu();
        mgc->OnPause();
      },
      palette::kPanel);
  pause.GetComponent<Image>()->cornerRadius = 55;
  // Esc and the phone's back key pause the run.
  pause.object().AddComponent<BackKeyControl>();
  AddViewButton(w, controls);
  Color pedal{0.93f, 0.94f, 0.96f, 0.85f};
  HudButton<SteerButton>(w, "SteerLeft", controls, AnchoredAt({0, 0}, 190, 190, 50, 50), "<", pedal).kind =
      SteerButton::Kind::Left;
  HudButton<SteerButton>(w, "SteerRight", controls, AnchoredAt({0, 0}, 190, 190, 280, 50), ">", pedal).kind =
      SteerButton::Kind::Right;
  HudButton<HandbrakeButton>(w, "HandbrakeButton", controls, AnchoredAt({0, 0}, 160, 160, 160, 270),
                             Say(hud_text::kHandbrake), kHandbrakeOrange);
  HudButton<PedalButton>(w, "BrakeButton", controls, AnchoredAt({1, 0}, 170, 170, -300, 50), Say(hud_text::kBrake),
                         pedal)
      .kind = PedalButton::Kind::Brake;
  // Round like the others: a taller box would draw a stretched pill.
  auto& gas = HudButton<PedalButton>(w, "GasButton", controls, AnchoredAt({1, 0}, 230, 230, -50, 50),
                                     Say(hud_text::kGas), palette::kAccent);
  gas.kind = PedalButton::Kind::Gas;
  auto& nitro = HudButton<PedalButton>(w, "NitroButton", controls, AnchoredAt({1, 0}, 150, 150, -80, 340),
                                       Say(hud_text::kNitro), palette::kTeal);
  nitro.kind = PedalButton::Kind::Nitro;
  run.nitroButton = &nitro;
  run.DrivingControls = controls;
  // Switched on by the set-up once the car is there.
  canvas.SetActive(false);
  return {&canvas, &controls, &gas, &nitro, &speed};
}

// The nitro button's handler: holding nitro holds the gas too.
void WireNitro(const Hud& hud, Object& camera) {
  auto& nos = hud.nitro->object().AddComponent<nosController>();
  nos.gasBtn = hud.gas;
  nos.cameraObject = camera;
  Ref<nosController> n(&nos);
  hud.nitro->onPress.push_back([n] {
    if (n) n->nosPressed();
  });
  hud.nitro->onRelease.push_back([n] {
    if (n) n->nosReleased();
  });
}

// Templates the run mounts on the player's car: skid lines and a spark burst.
void AddCarFeedback(World& w, Text& speed) {
  Object* skid = w.FindPrefab("SkidMarkTrail");
  if (!skid) {
    skid = &w.CreatePrefab("SkidMarkTrail");
    effects::SkidMarks(skid->AddComponent<TrailRenderer>());
  }
  Object* sparks = w.FindPrefab("SparksBurst");
  if (!sparks) {
    sparks = &w.CreatePrefab("SparksBurst");
    effects::Sparks(sparks->AddComponent<ParticleSystem>());
  }
  auto& fb = w.CreateObject("CarFeedback").AddComponent<CarFeedback>();
  fb.skidTemplate = *skid;
  fb.sparksTemplate = *sparks;
  fb.SpeedText = &speed;
}

// Walls round the map, well clear of the roads, so nothing drives off the world.
void AddMapEdge(World& w, Vec2 lo, Vec2 hi) {
  Object& edge = w.CreateObject("MapEdge");
  const float x0 = lo.x, x1 = hi.x, z0 = lo.y, z1 = hi.y, h = 3;
  struct Side {
    Vec3 at, size;
  } sides[] = {{{(x0 + x1) / 2, h / 2, z0}, {x1 - x0, h, 1}},
               {{(x0 + x1) / 2, h / 2, z1}, {x1 - x0, h, 1}},
               {{x0, h / 2, (z0 + z1) / 2}, {1, h, z1 - z0}},
               {{x1, h / 2, (z0 + z1) / 2}, {1, h, z1 - z0}}};
  MeshBuilder b("map_edge");
  b.SetColor(kEdgeConcrete);
  for (const Side& s : sides) {
    Object& o = w.CreateObject("MapEdgeWall", &edge);
    o.transform().localPosition = s.at;
    o.AddComponent<BoxCollider>().size = s.size;
    b.AddBox(s.at, s.size);
  }
  edge.AddComponent<MeshRenderer>(b.Build(), w.assets().GetMaterial("MapEdge"));
  auto& rescue = w.CreateObject("CarRecovery").AddComponent<CarRecovery>();
  rescue.mapMin = {x0 - 20, z0 - 20};
  rescue.mapMax = {x1 + 20, z1 + 20};
}

}  // namespace

// An object of the scene being built, by path below one of its roots (the scene is
// not live yet, so the world's finds do not see it).
static Object* InScene(Scene& s, const std::string& path) {
  for (Object* root : s.roots)
    if (Transform* t = root->transform().Find(path)) return &t->object();
  return nullptr;
}

void BuildRun(World& w, Scene& s, const RunMap& map) {
  AddMapEdge(w, map.edgeMin, map.edgeMax);
  // The map's own slow-motion zone serves the free drive.
  if (Object* zone = InScene(s, "SlowMoZone")) zone->AddComponent<SlowMoTrigger>();

  // The run's controller carries the car and rim lists in the garage's order.
  Object& controller = w.CreateObject("MiniGameController");
  auto& run = controller.AddComponent<MiniGameController>();
  auto& cars = controller.AddComponent<CarsHolder>();
  for (Object* c : BuildCarTemplates(w)) cars.cars.emplace_back(c);
  auto& rims = controller.AddComponent<RimsHolder>();
  for (Object* r : BuildRimTemplates(w)) rims.Rims.emplace_back(r);

  auto& levels = w.CreateObject("LEVELMANAGER").AddComponent<LEVELMANAGER>();
  if (map.driftLevels)
    for (int i = 0; i < LEVELMANAGER::kLevelCount; ++i)
      levels.SpawnPoints.emplace_back(InScene(s, "SpawnPoints/SpawnPoint" + std::to_string(i)));
  // The free ride's traffic, where the map has it: switched on by the level manager.
  levels.Trafficspawner = InScene(s, "Trafficspawner");
  levels.TrafficSystem = InScene(s, "TrafficSystem");

  Object& scoreObject = w.CreateObject("ScoreManager");
  auto& score = scoreObject.AddComponent<ScoreManager>();
  auto& health = w.CreateObject("HealthManager").AddComponent<HealthManager>();
  auto& tint = w.CreateObject("HUDColorApplier").AddComponent<HUDColorApplier>();
  Hud hud = BuildHud(w, score, health, tint, run);
  RunPanels panels = BuildRunPanels(w, run, health, levels);
  levels.DrivingCanvas = *hud.controls;
  if (map.driftLevels) BuildDriftLevels(w, levels, run, *hud.canvas, panels.levelComplete, hud.controls);
  AddCarFeedback(w, *hud.speed);

  Object& camera = w.CreateObject("GameplayCamera");
  camera.tag = FollowCamera::kTag;
  camera.AddComponent<Camera>().isMain = true;
  auto& follow = camera.AddComponent<FollowCamera>();
  if (map.isoView) OfferIsoView(follow);
  camera.AddComponent<CameraShake>();
  camera.AddComponent<AudioListener>();
  levels.FollowCameraObject = camera;
  WireNitro(hud, camera);

  // Last, so that every list and manager above is in place when it wakes.
  auto& setup = w.CreateObject("ScenesController").AddComponent<ScenesController>();
  setup.CarPos = InScene(s, "CarPos");
  setup.GameplayCamera = camera;
  setup.ScoreManagerObject = scoreObject;
  setup.GameplayCanvasObject = *hud.canvas;
}

void BuildDriftTrackScene(World& w, Scene& s) {
  BuildDriftTrack(w, s);
  BuildRun(w, s, {{-60, -100}, {245, 220}, true});
}

}  // namespace tolvan
