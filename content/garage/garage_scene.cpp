// The garage: a dim hall with the car on a lit turntable, a television in the corner,
// the stats panel beside the car, and the screen's controls around the edges.
#include <string>
#include <vector>

#include "content/bilingual_labels.h"
#include "content/cars.h"
#include "content/game_scenes.h"
#include "content/look/shapes.h"
#include "content/menu/cash_ladder.h"
#include "content/rims.h"
#include "content/ui_kit.h"
#include "garage/colorchanger.h"
#include "garage/gamecenter_manager.h"
#include "garage/garage_texts.h"
#include "garage/orbit_listener.h"
#include "garage/share_manager.h"
#include "garage/store_links.h"
#include "garage/tv_switch.h"
#include "garage/ui_manager.h"
#include "garage/ui_specs_look_at.h"
#include "garage/wheel_spin.h"
#include "platform/controls/color_picker.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/runtime/animator.h"
#include "platform/runtime/audio.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/render_components.h"
#include "platform/share/share_sheet.h"
#include "profile/language_on_show.h"
#include "profile/player_inventory.h"
#include "profile/toggle_setter.h"
#include "session/cars_holder.h"
#include "session/drift_level_selection.h"
#include "session/rims_holder.h"

namespace tolvan {

using namespace ui;

namespace {

// The maps the television offers, by scene name and text key; the drift levels are set
// only on the maps that have them.
struct MapChoice {
  const char* scene;
  const char* textKey;
  bool driftLevels;
};
constexpr MapChoice kMaps[] = {{"DriftTrack", "DriftTrack", true}, {"City", "City", false}};
constexpr int kLevels = 10;

// The finishes: name (its text key too), metallic, gloss.
struct Finish {
  const char* name;
  float metallic, gloss;
};
constexpr Finish kFinishes[] = {{"Gloss", 0.05f, 0.92f},
                                {"Matte", 0.0f, 0.1f},
                                {"Metallic", 0.85f, 0.62f},
                                {"Chrome", 1.0f, 0.98f},
                                {"Satin", 0.4f, 0.4f}};

constexpr Color kDark{0.05f, 0.06f, 0.08f, 0.88f};

Object& Prop(World& w, const std::string& name, MeshRef mesh, const std::string& material, Vec3 pos,
             Object* parent = nullptr) {
  Object& o = w.CreateObject(name, parent);
  o.transform().localPosition = pos;
  o.AddComponent<MeshRenderer>(std::move(mesh), w.assets().GetMaterial(material));
  return o;
}

Object& Marker(World& w, const std::string& name, Object* parent, Vec3 pos, Quat rot) {
  Object& o = w.CreateObject(name, parent);
  o.transform().localPosition = pos;
  o.transform().localRotation = rot;
  return o;
}

// The hall, the turntable and the television set.
void BuildHall(World& w) {
  Object& sky = w.CreateObject("GarageLighting");
  auto& light = sky.AddComponent<SceneLighting>();
  light.skyTop = {0.05f, 0.06f, 0.08f, 1};
  light.skyHorizon = {0.10f, 0.11f, 0.14f, 1};
  light.skyGround = {0.05f, 0.05f, 0.06f, 1};
  light.ambientSky = {0.42f, 0.44f, 0.52f, 1};
  light.ambientEquator = {0.30f, 0.30f, 0.34f, 1};
  light.ambientGround = {0.16f, 0.16f, 0.18f, 1};
  light.fog = false;
  Object& sun = w.CreateObject("KeyLight");
  sun.transform().localRotation = Quat::Euler(55, 25, 0);
  sun.AddComponent<Light>().intensity = 1.1f;

  // The hall's floor and walls lie behind everything in it: drawn after the turntable,
  // the car and the set, they are not shaded where those cover them.
  auto floorMat = w.assets().GetMaterial("GarageFloor");
  floorMat->SetFloat("_Glossiness", 0.55f);
  floorMat->renderQueue = Material::kGeometryQueue + 50;
  MeshBuilder floor("garage_floor");
  floor.SetColor({0.22f, 0.23f, 0.26f, 1});
  floor.AddBox({0, -0.05f, 0}, {40, 0.1f, 40});
  // Nothing lies under the floor for it to shadow.
  Prop(w, "Floor", floor.Build(), "GarageFloor", {}).GetComponent<MeshRenderer>()->castShadows = false;
  // The walls are matte: their pixels, a third of the screen, skip the sheen the dark
  // hall would hardly show on them.
  auto wallMat = w.assets().GetMaterial("GarageWall");
  wallMat->SetFloat("_Glossiness", 0.15f);
  wallMat->renderQueue = Material::kGeometryQueue + 50;
  MeshBuilder walls("garage_walls");
  walls.SetColor({0.16f, 0.17f, 0.2f, 1});
  walls.AddBox({0, 4, 12}, {40, 8, 0.3f});  // back wall
  walls.AddBox({-12, 4, 0}, {0.3f, 8, 40});
  walls.AddBox({12, 4, 0}, {0.3f, 8, 40});
  Prop(w, "Walls", walls.Build(), "GarageWall", {});

  MeshBuilder stand("turntable");
  stand.SetColor({0.30f, 0.31f, 0.35f, 1});
  stand.AddCylinder({0, 0.08f, 0}, 3.2f, 0.16f, 40);
  Prop(w, "Stand", stand.Build(), "StandTop", {});
  // A glowing ring round the stand, slowly cycling its colour.
  MeshBuilder ring("stand_ring");
  ring.AddCylinder({0, 0.03f, 0}, 3.35f, 0.06f, 40);
  Object& glow = Prop(w, "StandGlow", ring.Build(), "StandGlow", {});
  glow.GetComponent<MeshRenderer>()->castShadows = false;
  glow.AddComponent<colorchanger>();

  // The television: a cabinet and a screen facing the hall's middle.
  Object& tv = Marker(w, "TV", nullptr, {6.5f, 0, -1.5f}, Quat::AxisAngle({0, 1, 0}, 90));
  MeshBuilder set("tv_set");
  set.SetColor({0.18f, 0.12f, 0.08f, 1});
  set.AddBox({0, 0.45f, 0}, {3.4f, 0.9f, 0.9f});
  set.SetColor({0.06f, 0.06f, 0.07f, 1});
  set.AddBox({0, 1.75f, 0.1f}, {3.0f, 1.8f, 0.2f});
  set.SetColor({0.12f, 0.30f, 0.42f, 1});
  set.AddBox({0, 1.75f, -0.01f}, {2.7f, 1.5f, 0.02f});
  Prop(w, "TVSet", set.Build(), "TVSet", {}, &tv);
  // Display wheels on the cabinet, spinning.
  MeshRef tyre = MakeTyre(0.3f, 0.2f);
  for (float x : {-1.2f, 1.2f}) {
    Object& wheel = Prop(w, x < 0 ? "DisplayWheelL" : "DisplayWheelR", tyre, "Tyre", {x, 1.25f, -0.55f}, &tv);
    wheel.AddComponent<WheelSpin>().SpinSpeed = x < 0 ? 120.0f : -120.0f;
    wheel.transform().localRotation = Quat::AxisAngle({0, 1, 0}, 90);
  }
}

Button& Btn(World& w, GarageTexts& texts, const std::string& name, Object& parent, const Rect& r,
            const std::string& key, std::function<void()> fn, Color c = ui::palette::kAccent) {
  Button& b = MakeButton(w, name, parent, r, key, std::move(fn), c);
  if (auto* t = b.object().transform().Find("Text")) texts.labels.emplace_back(t->object().GetComponent<Text>(), key);
  return b;
}

// Esc or a phone's back key leaves a mode through its own way out.
void BackKey(Button& b) { b.object().AddComponent<BackKeyControl>().priority = 1; }

Text& Label(World& w, GarageTexts& texts, const std::string& name, Object& parent, const Rect& r,
            const std::string& key, float size, Color c = ui::palette::kText) {
  Text& t = MakeLabel(w, name, parent, r, key, size, c);
  texts.labels.emplace_back(&t, key);
  return t;
}

// The stats panel beside the car: name, the intro lines and the car's own two bars.
Object& BuildStatsPanel(World& w, UIManager& ui, GarageTexts& texts) {
  Object& panel = w.CreateObject("WorldCanvasObject");
  // Left of the car: the right-hand side of the screen holds the customising controls,
  // and a narrow screen pushes a card on that side under them.
  panel.transform().localPosition = {-3.4f, 1.7f, 0.6f};
  auto& canvas = panel.AddComponent<Canvas>();
  canvas.mode = Canvas::Mode::WorldSpace;
  canvas.worldUnitsPerPixel = 0.0042f;
  panel.AddComponent<RectTransform>().sizeDelta = {560, 380};
  panel.AddComponent<UISpecsLookAt>();
  MakePanel(w, "StatsBackground", panel, Fill(), kDark);
  ReadsInLanguageDirection(panel);
  Text& name = MakeLabel(w, "CarNameText", panel, AnchoredAt({0.5f, 1}, 520, 80, 0, -14), "", 56, ui::palette::kAccent);
  name.bold = true;
  ui.CarNameText = &name;
  float y = -120;
  for (const char* key : {"Speed", "Health"}) {
    std::string k = key;
    Label(w, texts, k + "Caption", panel, AnchoredAt({0, 1}, 200, 50, 24, y), key, 34).align = Text::Align::Left;
    Image& line = MakeBar(w, k + "LineFiller", panel, AnchoredAt({0, 1}, 300, 8, 236, y - 4), ui::palette::kMuted);
    Image& box = MakeBar(w, k + "BoxFiller", panel, AnchoredAt({0, 1}, 300, 8, 236, y - 54), ui::palette::kMuted);
    Image& store = MakeBar(w, "Store" + k + "Filler", panel, AnchoredAt({0, 1}, 300, 30, 236, y - 28),
                           k == "Speed" ? ui::palette::kAccent : ui::palette::kTeal);
    if (k == "Speed") {
      ui.SpeedLineFiller = &line;
      ui.SpeedBoxFiller = &box;
      ui.StoreSpeedFiller = &store;
    } else {
      ui.HealthLineFiller = &line;
      ui.HealthBoxFiller = &box;
      ui.StoreHealthFiller = &store;
    }
    y -= 120;
  }
  return panel;
}

void BuildPaintPanel(World& w, UIManager& ui, GarageTexts& texts, Object& canvas) {
  Image& panel = MakePanel(w, "ColorPicker", canvas, AnchoredAt({1, 0.5f}, 760, 900, -30, 0), kDark);
  Label(w, texts, "PaintTitle", panel.object(), AnchoredAt({0.5f, 1}, 700, 70, 0, -20), "PaintTitle", 46).bold = true;
  Object& area = MakeNode(w, "ColorPickerControl", panel.object(), AnchoredAt({0.5f, 1}, 700, 500, 0, -100));
  auto& picker = area.AddComponent<ColorPickerControl>();
  ReadsInLanguageDirection(panel.object()).keep = {&area};  // the finishes read from the right
  picker.Build();
  UIManager* u = &ui;
  picker.onColorPicked.push_back([u](Color c) { u->ColorChanged(c); });

  Label(w, texts, "FinishTitle", panel.object(), AnchoredAt({0.5f, 1}, 700, 50, 0, -620), "FinishTitle", 36);
  const int n = static_cast<int>(std::size(kFinishes));
  float width = 700.0f / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const Finish& f = kFinishes[i];
    auto mat = w.assets().GetMaterial(std::string("Finish_") + f.name);
    mat->SetFloat("_Metallic", f.metallic);
    mat->SetFloat("_Glossiness", f.gloss);
    ui.ColorMaterials.push_back(mat);
    Button& b = Btn(
        w, texts, std::string("Finish_") + f.name, panel.object(),
        AnchoredAt({0, 1}, width - 12, 80, 30 + width * static_cast<float>(i), -680), f.name,
        [u, i] { u->ChangeMaterial(i); }, ui::palette::kMuted);
    Image& hl =
        MakePanel(w, "Selected", b.object(), AnchoredAt({0.5f, 0}, width - 30, 10, 0, -14), ui::palette::kAccent);
    hl.raycastTarget = false;
    hl.object().SetActive(false);
    ui.ColorMaterialsSelection.emplace_back(hl.object());
  }
  BackKey(Btn(w, texts, "ConfirmColor", panel.object(), AnchoredAt({0.5f, 0}, 320, 90, 0, 30), "Confirm",
              [u] { u->ConfirmColor(); }));
  panel.object().SetActive(false);
  ui.ColorPicker = panel.object();
}

void BuildRimsMenu(World& w, UIManager& ui, GarageTexts& texts, Object& canvas) {
  Object& menu = MakeNode(w, "RimsSettingsMenu", canvas, Fill());
  UIManager* u = &ui;
  Image& bar = MakePanel(w, "RimsBar", menu, AnchoredAt({0.5f, 0}, 1100, 200, 0, 40), kDark);
  ReadsInLanguageDirection(bar.object());  // previous and next swap sides in Arabic
  Label(w, texts, "RimsTitle", bar.object(), AnchoredAt({0.5f, 1}, 1000, 60, 0, -10), "RimsTitle", 40).bold = true;
  Btn(
      w, texts, "PreviousRim", bar.object(), AnchoredAt({0, 0}, 240, 90, 30, 25), "Previous", [u] { u->PreviousRim(); },
      ui::palette::kTeal);
  BackKey(Btn(w, texts, "ConfirmRims", bar.object(), AnchoredAt({0.5f, 0}, 300, 90, 0, 25), "Confirm",
              [u] { u->ConfirmRims(); }));
  Btn(
      w, texts, "NextRim", bar.object(), AnchoredAt({1, 0}, 240, 90, -30, 25), "Next", [u] { u->NextRim(); },
      ui::palette::kTeal);
  menu.SetActive(false);
  ui.RimsSettingsMenu = menu;
}

void BuildSettingsMenu(World& w, UIManager& ui, GarageTexts& texts, Object& canvas) {
  Image& panel = MakePanel(w, "CarSettingsMenu", canvas, AnchoredAt({0.5f, 0}, 1300, 380, 0, 40), kDark);
  Label(w, texts, "TuneTitle", panel.object(), AnchoredAt({0.5f, 1}, 1200, 60, 0, -10), "TuneTitle", 40).bold = true;
  UIManager* u = &ui;
  // Each caption before its control; in Arabic the captions stand on the right, and the
  // controls move over as a whole, a slider still growing to the right.
  auto& direction = ReadsInLanguageDirection(panel.object());
  float y = -100;
  for (const char* key : {"Suspension", "Camber"}) {
    std::string k = key;
    Label(w, texts, k + "Caption", panel.object(), AnchoredAt({0, 1}, 330, 60, 30, y), key, 34).align =
        Text::Align::Left;
    Object& row = MakeNode(w, k + "Controls", panel.object(), AnchoredAt({0, 1}, 830, 70, 360, y));
    direction.keep.push_back(&row);
    Image& track = MakePanel(w, k + "Slider", row, AnchoredAt({0, 0.5f}, 620, 40, 100, 0), {0.2f, 0.22f, 0.27f, 1});
    auto& slider = track.object().AddComponent<Slider>();
    Slider* sp = &slider;
    if (k == "Suspension") {
      ui.SuspensionSlider = sp;
      slider.onValueChanged.push_back([u, sp](float) { u->SuspensionSliderValues(*sp); });
    } else {
      ui.CamberSlider = sp;
      slider.onValueChanged.push_back([u, sp](float) { u->CamberSliderValues(*sp); });
    }
    MakeButton(
        w, k + "SliderDown", row, AnchoredAt({0, 0.5f}, 90, 70, 0, 0), "-", [u, sp] { u->StepSlider(*sp, -1); },
        ui::palette::kTeal);
    MakeButton(
        w, k + "SliderUp", row, AnchoredAt({0, 0.5f}, 90, 70, 740, 0), "+", [u, sp] { u->StepSlider(*sp, 1); },
        ui::palette::kTeal);
    y -= 110;
  }
  BackKey(Btn(w, texts, "ConfirmSettings", panel.object(), AnchoredAt({0.5f, 0}, 300, 80, 0, 20), "Confirm",
              [u] { u->ConfirmSettings(); }));
  panel.object().SetActive(false);
  ui.CarSettingsMenu = panel.object();
}

TVSwitch& BuildTVScreen(World& w, UIManager& ui, GarageTexts& texts, Object& canvas) {
  Image& screen = MakePanel(w, "TVScreenUI", canvas, Centered(1240, 760, 0, 40), {0.04f, 0.10f, 0.16f, 0.94f});
  auto& tv = screen.object().AddComponent<TVSwitch>();
  ReadsInLanguageDirection(screen.object());  // channels and levels run from the reading side
  TVSwitch* t = &tv;
  UIManager* u = &ui;
  Label(w, texts, "TVTitle", screen.object(), AnchoredAt({0.5f, 1}, 1100, 70, 0, -20), "TVTitle", 50).bold = true;
  Btn(
      w, texts, "PreviousChannel", screen.object(), AnchoredAt({0, 1}, 200, 80, 30, -110), "Previous",
      [t] { t->PreviousChannel(); }, ui::palette::kTeal);
  Btn(
      w, texts, "NextChannel", screen.object(), AnchoredAt({1, 1}, 200, 80, -30, -110), "Next",
      [t] { t->NextChannel(); }, ui::palette::kTeal);

  // One page per mode: free ride lists the maps, drift levels the levels of each map.
  Object& free = MakeNode(w, "FreeRideChannel", screen.object(), Fill());
  Label(w, texts, "FreeRideCaption", free, AnchoredAt({0.5f, 1}, 700, 70, 0, -115), "FreeRide", 46,
        ui::palette::kAccent)
      .bold = true;
  float y = -230;
  for (const MapChoice& m : kMaps) {
    std::string scene = m.scene;
    Btn(
        w, texts, std::string("FreeRide_") + m.scene, free, AnchoredAt({0.5f, 1}, 600, 100, 0, y), m.textKey,
        [t, scene] { t->SelectChannel1(scene); }, ui::palette::kTeal);
    y -= 120;
  }
  Object& levels = MakeNode(w, "DriftLevelsChannel", screen.object(), Fill());
  Label(w, texts, "DriftLevelsCaption", levels, AnchoredAt({0.5f, 1}, 700, 70, 0, -115), "DriftLevels", 46,
        ui::palette::kAccent)
      .bold = true;
  // Level buttons open up to the stored "unlockedlevel"; each locked one wears a lock.
  auto& selection = levels.AddComponent<DriftLevelSelection>();
  tv.Levels = &selection;
  y = -220;
  for (const MapChoice& m : kMaps) {
    if (!m.driftLevels) continue;
    Label(w, texts, std::string("LevelsOf_") + m.scene, levels, AnchoredAt({0.5f, 1}, 600, 50, 0, y), m.textKey, 32);
    y -= 70;
    for (int i = 0; i < kLevels; ++i) {
      std::string scene = m.scene;
      Button& b = MakeButton(
          w, std::string("Level") + std::to_string(i + 1), levels,
          AnchoredAt({0.5f, 1}, 100, 90, -500 + 111.0f * static_cast<float>(i), y), std::to_string(i + 1),
          [t, scene, i] { t->SelectLevel(scene, i); }, ui::palette::kTeal);
      b.interactable = false;
      Image& lock = MakePanel(w, "Lock", b.object(), Fill(), {0.02f, 0.03f, 0.05f, 0.6f});
      lock.raycastTarget = false;
      selection.levels.emplace_back(&b);
      selection.LockImage.emplace_back(lock.object());
    }
    y -= 120;
  }
  tv.Channels = {free, levels};
  PlayerInventory* profile = PlayerInventory::Instance.in(w);
  int lang = profile ? profile->GetLanguageSelected() : 1;
  tv.ModeNames = {GarageText("FreeRide", lang), GarageText("DriftLevels", lang)};
  for (const MapChoice& m : kMaps) tv.MapNames[m.scene] = GarageText(m.textKey, lang);
  tv.LevelWord = GarageText("Level", lang);
  tv.Separator = GarageText("Separator", lang);
  // The channel's name flashes in the bottom strip between BACK and PLAY, clear of the
  // lists it announces.
  Image& captionBg =
      MakePanel(w, "ChannelCaption", screen.object(), AnchoredAt({0.5f, 0}, 560, 100, 0, 25), ui::palette::kInk);
  captionBg.raycastTarget = false;
  Text& caption = MakeLabel(w, "Text", captionBg.object(), Fill(), "", 52, ui::palette::kAccent);
  caption.bold = true;
  tv.ChannelCaption = &caption;
  captionBg.object().SetActive(false);
  tv.ChannelsTexts = {captionBg.object()};
  tv.ChoiceText = &MakeLabel(w, "ChoiceText", screen.object(), AnchoredAt({0.5f, 0}, 1100, 60, 0, 140), "", 38);
  Button& play =
      Btn(w, texts, "TVPlay", screen.object(), AnchoredAt({1, 0}, 300, 100, -30, 25), "TVPlay", [t] { t->Play(); });
  play.interactable = false;
  tv.PlayControl = &play;
  BackKey(Btn(
      w, texts, "ReturnFromTVToSelection", screen.object(), AnchoredAt({0, 0}, 260, 100, 30, 25), "Back",
      [u] { u->ReturnFromTVToSelection(); }, ui::palette::kMuted));
  screen.object().SetActive(false);
  ui.TVUI = {screen.object()};
  return tv;
}

// Main controls: top bar, car switching, buying, customising, settings and more.
void BuildBaseUI(World& w, UIManager& ui, GarageTexts& texts, Object& canvas) {
  Object& base = MakeNode(w, "BaseUI", canvas, Fill());
  UIManager* u = &ui;
  // Edge to edge on every screen; its ends move out with the screen's edges.
  Image& top = MakePanel(w, "TopBar", base, {{0, 1}, {1, 1}, {0, 0}, {0, 120}, {0.5f, 1}}, kDark);
  top.cornerRadius = 0;
  ReadsInLanguageDirection(top.object());  // back, then each caption before its value
  Label(w, texts, "Title", top.object(), AnchoredAt({0.5f, 0.5f}, 600, 90), "Title", 64, ui::palette::kAccent).bold =
      true;
  Btn(
      w, texts, "BackButton", top.object(), AnchoredAt({0, 0.5f}, 220, 84, 30, 0), "Back", [u] { u->Back(); },
      ui::palette::kMuted)
      .object()
      .AddComponent<BackKeyControl>();  // Esc and a phone's back key go back to the menu
  Label(w, texts, "CashCaption", top.object(), AnchoredAt({0, 0.5f}, 200, 60, 290, 0), "Cash", 34, ui::palette::kMuted);
  ui.CurrentCashText = &MakeLabel(w, "CurrentCashText", top.object(), AnchoredAt({0, 0.5f}, 260, 70, 480, 0), "0", 50);
  ui.CurrentCashText->bold = true;
  Label(w, texts, "BestCaption", top.object(), AnchoredAt({1, 0.5f}, 260, 60, -330, 0), "BestScore", 34,
        ui::palette::kMuted);
  Text& best = MakeLabel(w, "GarageTopScoreText", top.object(), AnchoredAt({1, 0.5f}, 260, 70, -80, 0), "0", 50);
  best.bold = true;
  ui.GarageTopScoreText = {&best};

  // Previous and next car: in Arabic the next one is to the left.
  Object& arrows = MakeNode(w, "CarSwitches", base, Fill());
  ReadsInLanguageDirection(arrows);
  MakeButton(
      w, "SwitchLeftSelection", arrows, AnchoredAt({0, 0.5f}, 120, 200, 40, 0), "<", [u] { u->SwitchLeftSelection(); },
      ui::palette::kTeal);
  MakeButton(
      w, "SwitchRightSelection", arrows, AnchoredAt({1, 0.5f}, 120, 200, -40, 0), ">",
      [u] { u->SwitchRightSelection(); }, ui::palette::kTeal);

  Image& lock = MakePanel(w, "LockImage", base, AnchoredAt({0.5f, 1}, 300, 70, 0, -150), {0.7f, 0.1f, 0.1f, 0.9f});
  Label(w, texts, "LockText", lock.object(), Fill(), "Locked", 40).bold = true;
  ui.LockImage = lock.object();

  Button& play =
      Btn(w, texts, "PlayButton", base, AnchoredAt({0.5f, 0}, 420, 130, 0, 40), "Play", [u] { u->PlaySelectButton(); });
  ui.PlayButton = play.object();

  // What buys the shown car: its price, "or", the videos.
  Object& buy = MakeNode(w, "PurchaseOptionsHolder", base, AnchoredAt({0.5f, 0}, 1100, 150, 0, 30));
  ReadsInLanguageDirection(buy);
  Button& coins = Btn(w, texts, "PurchaseWithCoins", buy, AnchoredAt({0, 0.5f}, 440, 130, 0, 0), "Buy",
                      [u] { u->PurchaseWithCoins(); });
  if (auto* t = coins.object().transform().Find("Text")) {
    t->object().GetComponent<RectTransform>()->anchorMin = {0, 0.5f};
    t->object().GetComponent<Text>()->fontSize = 40;
  }
  ui.CoinsPriceText =
      &MakeLabel(w, "CoinsPriceText", coins.object(), AnchoredAt({0.5f, 0}, 400, 60, 0, 8), "0", 44, ui::palette::kInk);
  Object& orText = MakeNode(w, "OrText", buy, AnchoredAt({0.5f, 0.5f}, 160, 80));
  ui.OrTextHolder = orText;
  ui.OrTextEnglish = MakeLabel(w, "OrTextEnglish", orText, Fill(), GarageText("Or", 1), 44).object();
  ui.OrTextArabic = MakeLabel(w, "OrTextArabic", orText, Fill(), GarageText("Or", 0), 44).object();
  // One label showing from the start: a language the labels do not know leaves them as
  // they are, and that must be English like the rest of the screen, not both at once.
  ui.OrTextArabic->SetActive(false);
  Button& video = Btn(
      w, texts, "VideoButton", buy, AnchoredAt({1, 0.5f}, 440, 130, 0, 0), "WatchVideo", [u] { u->WatchVideoForCar(); },
      ui::palette::kTeal);
  if (auto* t = video.object().transform().Find("Text")) {
    t->object().GetComponent<RectTransform>()->anchorMin = {0, 0.5f};
    t->object().GetComponent<Text>()->fontSize = 36;
  }
  ui.VideosPriceText = &MakeLabel(w, "VideosPriceText", video.object(), AnchoredAt({0.5f, 0}, 400, 60, 0, 8), "3", 44,
                                  ui::palette::kInk);
  ui.VideoButton = video.object();
  ui.PurchaseOptionsHolder = buy;

  // Customising, for an owned car only.
  Object& custom = MakeNode(w, "CustomizeControls", base, AnchoredAt({1, 0.5f}, 260, 420, -200, 0));
  ui.PaintButton = Btn(w, texts, "ColorSelection", custom, AnchoredAt({0.5f, 1}, 240, 110, 0, 0), "Paint", [u] {
                     u->ColorSelection();
                   }).object();
  Btn(w, texts, "RimsSettings", custom, AnchoredAt({0.5f, 0.5f}, 240, 110, 0, 0), "Rims", [u] { u->RimsSettings(); });
  Btn(w, texts, "CarSettingsMode", custom, AnchoredAt({0.5f, 0}, 240, 110, 0, 0), "Tune",
      [u] { u->CarSettingsMode(); });
  ui.LockedObjects = {custom};

  // Cash without driving.
  Object& cash = MakeNode(w, "CashControls", base, AnchoredAt({0, 0}, 380, 300, 40, 40));
  // Its words are the garage's to set: they drop the reward once it is paid.
  Button& share = MakeButton(
      w, "ShareButtonForCash", cash, AnchoredAt({0, 1}, 360, 90, 0, 0), "Share", [u] { u->ShareButtonForCash(); },
      ui::palette::kTeal);
  if (auto* t = share.object().transform().Find("Text")) ui.ShareLabel = t->object().GetComponent<Text>();
  Btn(
      w, texts, "freeCOinByAD", cash, AnchoredAt({0, 0.5f}, 360, 90, 0, 0), "FreeCash", [u] { u->freeCOinByAD(); },
      ui::palette::kTeal);
  Btn(
      w, texts, "freeCOinByAD2", cash, AnchoredAt({0, 0}, 360, 90, 0, 0), "FreeCash2", [u] { u->freeCOinByAD2(); },
      ui::palette::kTeal);

  // The free-cash ladder, in a panel of its own over the garage.
  Object& ladderPanel = MakeNode(w, "CashLadderPanel", canvas, Fill());
  MakePanel(w, "Dim", ladderPanel, Fill(), {0, 0, 0, 0.62f}).cornerRadius = 0;
  AddCashLadder(w, ladderPanel, Centered(1400, 300, 0, 40), canvas);
  ReadsInLanguageDirection(ladderPanel);
  Object& ladderControls = MakeNode(w, "CashLadderControls", ladderPanel, Fill());
  auto& ladderLang = ladderControls.AddComponent<LanguageOnShow>();
  ObjectRef lp(ladderPanel);
  MakeBilingualButton(
      w, "CloseCashLadder", ladderControls, Centered(300, 96, 0, -200), "إغلاق", "CLOSE", ladderLang.EnglishTexts,
      [lp] {
        if (lp) lp->SetActive(false);
      },
      ui::palette::kMuted);
  ladderPanel.SetActive(false);
  // Its labels are sized from the button's own rect, so the button is placed on the base.
  Object& videosOpen = MakeNode(w, "CashVideos", base, Fill());
  auto& openLang = videosOpen.AddComponent<LanguageOnShow>();
  MakeBilingualButton(
      w, "CashVideosButton", videosOpen, AnchoredAt({0, 0}, 360, 80, 40, 348), "فيديو مقابل نقود", "CASH VIDEOS",
      openLang.EnglishTexts,
      [lp] {
        if (lp) lp->SetActive(true);
      },
      ui::palette::kTeal);

  // Settings, top right under the bar.
  Object& settings = MakeNode(w, "SettingsControls", base, AnchoredAt({1, 1}, 620, 90, -30, -140));
  Button& music = Btn(w, texts, "MusicButtonToggle", settings, AnchoredAt({0, 0.5f}, 140, 80, 0, 0), "Music",
                      [u] { u->MusicButtonToggle(); });
  ui.MusicImage = music.GetComponent<Image>();
  Button& sound = Btn(w, texts, "SoundsButtonToggle", settings, AnchoredAt({0, 0.5f}, 140, 80, 155, 0), "Sound",
                      [u] { u->SoundsButtonToggle(); });
  ui.SoundsImage = sound.GetComponent<Image>();
  for (auto [name, key, x] :
       {std::tuple{"SettingsToggleEffects", "Effects", 310.0f}, std::tuple{"SlowMoToggleEffect", "SlowMo", 465.0f}}) {
    Image& img = MakePanel(w, name, settings, AnchoredAt({0, 0.5f}, 140, 80, x, 0), ui::palette::kMuted);
    auto& toggle = img.object().AddComponent<Toggle>();
    // The caption under the switch, which draws over its whole rectangle.
    Label(w, texts, "Text", img.object(), AnchoredAt({0.5f, 0}, 160, 36, 0, -40), key, 24);
    if (std::string(name) == "SettingsToggleEffects") {
      ui.SettingsToggleEffects = &toggle;
      toggle.onValueChanged.push_back([u](bool) { u->PostProcessorEffectsToggle(); });
      img.object().AddComponent<ToggleSetter>();
    } else {
      ui.SlowMoToggleEffect = &toggle;
      toggle.onValueChanged.push_back([u](bool) { u->SlowMotionToggle(); });
    }
  }

  // The fold-out menu of further buttons.
  // A column of its own left of the customising one, so the fold-out covers neither
  // those controls nor the next-car arrow.
  Object& more = MakeNode(w, "OtherMenu", base, AnchoredAt({1, 0}, 280, 520, -480, 200));
  Btn(
      w, texts, "OtherButton", more, AnchoredAt({0.5f, 0}, 280, 90, 0, 0), "More", [u] { u->OtherButton(); },
      ui::palette::kMuted);
  float y = 110;
  for (auto [name, key] :
       {std::pair{"RateUS", "RateUs"}, std::pair{"MoreGames", "MoreGames"}, std::pair{"Exit", "Exit"}}) {
    std::string n = name;
    std::function<void()> fn = n == "RateUS"      ? std::function<void()>([u] { u->RateUS(); })
                               : n == "MoreGames" ? std::function<void()>([u] { u->MoreGames(); })
                                                  : std::function<void()>([u] { u->Exit(); });
    Button& b = Btn(w, texts, name, more, AnchoredAt({0.5f, 0}, 280, 90, 0, y), key, fn, ui::palette::kTeal);
    ui.OtherLines.emplace_back(&b.object().AddComponent<Animator>());
    b.object().SetActive(false);
    y += 105;
  }
  Button& board = Btn(
      w, texts, "LeaderboardButton", more, AnchoredAt({0.5f, 0}, 280, 90, 0, y), "Leaderboard",
      [u] { u->LeaderboardButton(); }, ui::palette::kTeal);
  ui.LeaderboardButtonObject = &board.object().AddComponent<Animator>();
  board.object().SetActive(false);

  ui.BaseUI = base;
}

void BuildPopups(World& w, UIManager& ui, GarageTexts& texts, Object& canvas) {
  Image& popup = MakePanel(w, "NotEnoughCashPopup", canvas, Centered(900, 380), kDark);
  Label(w, texts, "NotEnoughCashText", popup.object(), AnchoredAt({0.5f, 1}, 840, 160, 0, -40), "NotEnoughCash", 48);
  ObjectRef self(popup.object());
  Btn(w, texts, "CloseNotEnoughCash", popup.object(), AnchoredAt({0.5f, 0}, 260, 90, 0, 40), "Ok", [self] {
    if (self) self->SetActive(false);
  });
  popup.object().SetActive(false);
  ui.NotEnoughCashPopup = popup.object();

  Image& flash = MakePanel(w, "SwitchFlasher", canvas, Fill(), {1, 1, 1, 0.55f});
  flash.cornerRadius = 0;
  flash.raycastTarget = false;
  flash.object().SetActive(false);
  ui.SwitchFlasher = flash.object();

  Text& notice = Label(w, texts, "ShareNotice", canvas, AnchoredAt({0.5f, 1}, 1400, 70, 0, -140), "Copied", 38,
                       ui::palette::kTeal);
  notice.object().SetActive(false);
  auto& sheet = canvas.AddComponent<ShareSheet>();
  sheet.notice = &notice;
  sheet.noticeText = notice.text;
}

}  // namespace

void BuildGarageScene(World& w, Scene&) {
  BuildHall(w);

  // The car on the stand, and the camera's pivot above it.
  Object& holderPos = Marker(w, "CarHolderPos", nullptr, {0, 0.16f, 0}, Quat::AxisAngle({0, 1, 0}, 215));
  Object& pivot = Marker(w, "CarOrbitPivot", nullptr, {0, 0.8f, 0}, Quat::Identity());
  Quat homeLook = Quat::Euler(9, 0, 0);
  Object& cam = Marker(w, "Main Camera", &pivot, {0, 1.0f, -7.2f}, homeLook);
  cam.AddComponent<Camera>().isMain = true;
  cam.AddComponent<AudioListener>();
  Object& home = Marker(w, "CameraOriginalObject", &pivot, {0, 1.0f, -7.2f}, homeLook);
  // Close views in the car's own frame: its front-left wheel, and its whole side low down.
  Object& rimsView = Marker(w, "RimsSettingsCameraPos", &holderPos, {3.3f, 0.75f, 1.35f}, Quat::Euler(7, -90, 0));
  Object& tuneView = Marker(w, "CarSettingsCameraPos", &holderPos, {6.0f, 0.9f, 0}, Quat::Euler(5, -90, 0));
  Object& tvView = Marker(w, "TVCameraPos", nullptr, {2.6f, 1.75f, -1.5f}, Quat::Euler(2, 90, 0));

  Object& controller = w.CreateObject("UIManager");
  auto& cars = controller.AddComponent<CarsHolder>();
  for (Object* c : BuildCarTemplates(w)) cars.cars.emplace_back(c);
  auto& rims = controller.AddComponent<RimsHolder>();
  for (Object* r : BuildRimTemplates(w)) rims.Rims.emplace_back(r);
  auto& ui = controller.AddComponent<UIManager>();
  ui.carHolderScript = &cars;
  ui.rimsHolder = &rims;
  ui.CarHolderPos = holderPos;
  ui.CameraObject = cam;
  ui.CameraOriginalObject = home;
  ui.RimsSettingsCameraPos = rimsView;
  ui.CarSettingsCameraPos = tuneView;
  ui.TVCameraPos = tvView;
  ui.RateUsAddress = RateUsAddressFromSettings(w);
  ui.MoreGamesAddress = MoreGamesAddressFromSettings(w);
  w.CreateObject("ShareManager").AddComponent<ShareManager>();
  w.CreateObject("GamecenterManager").AddComponent<GamecenterManager>();

  Object& canvas = MakeCanvas(w, "GarageCanvas");
  auto& texts = canvas.AddComponent<GarageTexts>();
  // Behind every control: dragging the empty screen orbits the camera.
  Image& area = MakePanel(w, "OrbitArea", canvas, Fill(), {0, 0, 0, 0});
  area.cornerRadius = 0;
  auto& touch = area.object().AddComponent<Selectable>();
  auto& orbit = area.object().AddComponent<OrbitGarage>();
  orbit.Target = pivot;
  orbit.SetEnabled(false);
  auto& gate = cam.AddComponent<OrbitListener>();
  gate.orbit = &orbit;
  gate.touchArea = &touch;
  ui.Orbit = &gate;

  ui.WorldCanvasObject = BuildStatsPanel(w, ui, texts);
  BuildBaseUI(w, ui, texts, canvas);
  BuildPaintPanel(w, ui, texts, canvas);
  BuildRimsMenu(w, ui, texts, canvas);
  BuildSettingsMenu(w, ui, texts, canvas);
  TVSwitch& tv = BuildTVScreen(w, ui, texts, canvas);
  BuildPopups(w, ui, texts, canvas);
  // Last, so that it covers everything when it shows.
  Object& loading = AddLoadingScreen(w, canvas);
  ui.LoadingScreen = loading;
  tv.LoadingCanvas = loading;
}

}  // namespace tolvan
