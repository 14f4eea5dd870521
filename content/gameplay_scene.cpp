// The drift track scene: the map with the run's controller, the car and rim lists,
// the level spawn points, the drift score, the health bar, the follow camera and the
// driving HUD, wired the way the gameplay set-up expects.
#include <algorithm>

#include "content/cars.h"
#include "content/game_scenes.h"
#include "content/label_animations.h"
#include "content/maps/drift_track.h"
#include "content/rims.h"
#include "content/ui_kit.h"
#include "flow/hud_color_applier.h"
#include "flow/scenes_controller.h"
#include "platform/input/pedal_button.h"
#include "platform/input/steer_button.h"
#include "platform/runtime/animator.h"
#include "platform/runtime/audio.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/follow_camera.h"
#include "session/cars_holder.h"
#include "session/health_manager.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/rims_holder.h"
#include "session/score_manager.h"

namespace tolvan {

using namespace ui;

namespace {

Text& ScoreLabel(World& w, const std::string& name, Object& parent, const Rect& r, float size, Color c) {
  Text& t = MakeLabel(w, name, parent, r, "", size, c);
  t.bold = true;
  t.object().AddComponent<Animator>();
  t.object().AddComponent<LabelAnimation>();
  return t;
}

template <class T>
T& HudButton(World& w, const std::string& name, Object& hud, const Rect& r, const std::string& label, Color c) {
  Image& bg = MakePanel(w, name, hud, r, c);
  bg.cornerRadius = r.size.y * 0.5f;
  auto& b = bg.object().template AddComponent<T>();
  // Short labels big, long ones shrunk to fit inside the circle with a margin: a bold
  // capital is about 0.7 of the size wide, and the circle's chord leaves ~75% of it.
  float size = std::min(r.size.y * 0.32f, 1.05f * r.size.x / static_cast<float>(std::max<size_t>(label.size(), 1)));
  MakeLabel(w, "Text", bg.object(), Fill(), label, size, palette::kInk).bold = true;
  return b;
}

// The driving HUD: drift labels at the top, health and nitro bars, left/right steering
// buttons on the left thumb, pedals on the right (steering buttons, not a wheel or
// tilt, are the default on phones).
Object& BuildHud(World& w, ScoreManager& score, HealthManager& health, HUDColorApplier& tint) {
  Object& canvas = MakeCanvas(w, "GameplayCanvas", 1);
  ScoreManager* sm = &score;
  sm->TotalScoreText =
      &ScoreLabel(w, "TotalScoreText", canvas, AnchoredAt({0.5f, 1}, 700, 110, 0, -30), 84, palette::kText);
  sm->TotalScoreText->text = "000";
  sm->ScoreText = &ScoreLabel(w, "ScoreText", canvas, AnchoredAt({0.5f, 1}, 700, 90, 0, -140), 64, palette::kAccent);
  sm->ScoreMultiplierText =
      &ScoreLabel(w, "ScoreMultiplierText", canvas, AnchoredAt({0.5f, 1}, 300, 80, 330, -140), 56, palette::kTeal);

  Image& healthBar = MakeBar(w, "HealthBar", canvas, AnchoredAt({0, 1}, 420, 34, 40, -50), palette::kTeal);
  healthBar.fillAmount = 1;
  health.HealthBarFiller = &healthBar;
  Image& nitroBar = MakeBar(w, "FillableNitro", canvas, AnchoredAt({0, 1}, 420, 24, 40, -100), palette::kAccent);
  nitroBar.fillAmount = 1;
  tint.HUDElements = {&healthBar, &nitroBar};

  Color pedal{0.93f, 0.94f, 0.96f, 0.85f};
  HudButton<SteerButton>(w, "SteerLeft", canvas, AnchoredAt({0, 0}, 190, 190, 50, 50), "<", pedal).kind =
      SteerButton::Kind::Left;
  HudButton<SteerButton>(w, "SteerRight", canvas, AnchoredAt({0, 0}, 190, 190, 280, 50), ">", pedal).kind =
      SteerButton::Kind::Right;
  HudButton<PedalButton>(w, "BrakeButton", canvas, AnchoredAt({1, 0}, 170, 170, -300, 50), "BRAKE", pedal).kind =
      PedalButton::Kind::Brake;
  // Round like the others: a taller box would draw a stretched pill.
  HudButton<PedalButton>(w, "GasButton", canvas, AnchoredAt({1, 0}, 230, 230, -50, 50), "GAS", palette::kAccent).kind =
      PedalButton::Kind::Gas;
  HudButton<PedalButton>(w, "NitroButton", canvas, AnchoredAt({1, 0}, 150, 150, -80, 340), "N2O", palette::kTeal).kind =
      PedalButton::Kind::Nitro;
  // Switched on by the set-up once the car is there.
  canvas.SetActive(false);
  return canvas;
}

}  // namespace

// An object of the scene being built, by path below one of its roots (the scene is
// not live yet, so the world's finds do not see it).
static Object* InScene(Scene& s, const std::string& path) {
  for (Object* root : s.roots)
    if (Transform* t = root->transform().Find(path)) return &t->object();
  return nullptr;
}

void BuildDriftTrackScene(World& w, Scene& s) {
  BuildDriftTrack(w, s);

  // The run's controller carries the car and rim lists in the garage's order.
  Object& controller = w.CreateObject("MiniGameController");
  controller.AddComponent<MiniGameController>();
  auto& cars = controller.AddComponent<CarsHolder>();
  for (Object* c : BuildCarTemplates(w)) cars.cars.emplace_back(c);
  auto& rims = controller.AddComponent<RimsHolder>();
  for (Object* r : BuildRimTemplates(w)) rims.Rims.emplace_back(r);

  auto& levels = w.CreateObject("LEVELMANAGER").AddComponent<LEVELMANAGER>();
  for (int i = 0; i < 10; ++i)
    levels.SpawnPoints.emplace_back(InScene(s, "SpawnPoints/SpawnPoint" + std::to_string(i)));

  Object& scoreObject = w.CreateObject("ScoreManager");
  auto& score = scoreObject.AddComponent<ScoreManager>();
  auto& health = w.CreateObject("HealthManager").AddComponent<HealthManager>();
  auto& tint = w.CreateObject("HUDColorApplier").AddComponent<HUDColorApplier>();
  Object& hud = BuildHud(w, score, health, tint);

  Object& camera = w.CreateObject("GameplayCamera");
  camera.tag = FollowCamera::kTag;
  camera.AddComponent<Camera>().isMain = true;
  camera.AddComponent<FollowCamera>();
  camera.AddComponent<AudioListener>();

  // Last, so that every list and manager above is in place when it wakes.
  auto& setup = w.CreateObject("ScenesController").AddComponent<ScenesController>();
  setup.CarPos = InScene(s, "CarPos");
  setup.GameplayCamera = camera;
  setup.ScoreManagerObject = scoreObject;
  setup.GameplayCanvasObject = hud;
}

}  // namespace tolvan
