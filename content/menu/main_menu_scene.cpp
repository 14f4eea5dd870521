// The main menu: the game's name over a car turning on a lit stand, the cash, Play,
// free cash, settings (music, sound, quality, language), the store links and exit, and
// the first-run language popup.
#include <cmath>

#include "content/bilingual_labels.h"
#include "content/cars.h"
#include "content/game_scenes.h"
#include "content/menu/cash_ladder.h"
#include "content/menu/menu_icons.h"
#include "content/promo_setup.h"
#include "content/rims.h"
#include "content/story_screen.h"
#include "content/ui_kit.h"
#include "garage/store_links.h"
#include "menu/main_menu_handler.h"
#include "menu/show_car_turntable.h"
#include "platform/audio/clips.h"
#include "platform/geometry/mesh_builder.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/audio.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/car_controller.h"
#include "profile/language_manager.h"
#include "profile/player_inventory.h"
#include "profile/profile_keys.h"
#include "session/car_bodies_holder.h"

namespace tolvan {

using namespace ui;

namespace {

constexpr Color kGold{1.0f, 0.78f, 0.22f, 1};
// An alpha of 0.62 lets 38% of the menu show through behind an open layer.
constexpr Color kDim{0, 0, 0, 0.62f};
constexpr Color kDark{0.16f, 0.18f, 0.24f, 1};

// Night sky, a warm low sun, a dark floor and a lit stand under the car.
void BuildShowroom(World& w) {
  Object& sky = w.CreateObject("Showroom");
  auto& light = sky.AddComponent<SceneLighting>();
  light.skyTop = {0.05f, 0.06f, 0.12f, 1};
  light.skyHorizon = {0.36f, 0.17f, 0.15f, 1};
  light.skyGround = {0.04f, 0.04f, 0.05f, 1};
  light.ambientSky = {0.30f, 0.32f, 0.45f, 1};
  light.ambientEquator = {0.35f, 0.24f, 0.20f, 1};
  light.ambientGround = {0.08f, 0.08f, 0.09f, 1};
  light.fogColor = {0.20f, 0.12f, 0.12f, 1};
  // The camera stands about 9 units from the car, so the car is clear of fog, while the far floor
  // corner, about 65 units away, is fully in it and the floor's edge fades out.
  light.fogStart = 15;
  light.fogEnd = 60;

  Object& sun = w.CreateObject("Sun");
  sun.transform().localRotation = Quat::Euler(35, 140, 0);
  auto& l = sun.AddComponent<Light>();
  l.color = {1.0f, 0.82f, 0.64f, 1};
  l.intensity = 1.3f;

  Object& fill = w.CreateObject("StandLight");
  fill.transform().localPosition = {-2.5f, 3.0f, 3.0f};
  auto& p = fill.AddComponent<Light>();
  p.type = Light::Type::Point;
  p.color = {0.45f, 0.75f, 1.0f, 1};
  p.intensity = 2.0f;
  p.range = 9;
  p.shadows = false;

  Object& floor = w.CreateObject("Floor");
  // The box is 1 high and its object sits at -0.5, so its top is at y = 0. The tiles hang under
  // the same object with their quads at +0.5, which puts the drawn surface at y = 0 too. Move one
  // and the other must follow.
  floor.AddComponent<BoxCollider>().size = {40, 1, 40};
  floor.transform().localPosition = {0, -0.5f, 0};
  auto floorMat = w.assets().GetMaterial("MenuFloor");
  floorMat->SetFloat("_Glossiness", 0.6f);
  // Drawn after the stand and the car, it is not shaded where they cover it.
  floorMat->renderQueue = Material::kGeometryQueue + 50;
  // In nine tiles a side, the car's under the middle one: only the tiles its shadow can
  // reach look into the shadow map, and fog is worked out at their corners. Nothing lies
  // under the floor for it to shadow.
  constexpr float kTile = 80.0f / 9;
  MeshBuilder fb("menu_floor_tile");
  fb.SetColor({0.09f, 0.09f, 0.11f, 1});
  const float h = kTile / 2;
  fb.AddQuad({-h, 0.5f, -h}, {-h, 0.5f, h}, {h, 0.5f, h}, {h, 0.5f, -h});
  // One mesh and one material serve all 81 tiles; only the object positions differ.
  MeshRef tile = fb.Build();
  // Indices -4 to 4 put the tile centres at up to 35.56 either side, and half a tile of 4.44 more
  // brings the floor's edge to 40.
  for (int z = -4; z <= 4; ++z)
    for (int x = -4; x <= 4; ++x) {
      Object& t = w.CreateObject("FloorTile", &floor);
      t.transform().localPosition = {static_cast<float>(x) * kTile, 0, static_cast<float>(z) * kTile};
      t.AddComponent<MeshRenderer>(tile, floorMat).castShadows = false;
    }

  Object& stand = w.CreateObject("CarStand");
  MeshBuilder sb("menu_stand");
  // SetColor applies to the shapes added after it, so both cylinders share one mesh and one
  // material. The grey drum reaches y = 0.08; the orange one is 0.15 wider but only 0.04 high, so
  // it shows as a ring around the foot.
  sb.SetColor({0.22f, 0.23f, 0.27f, 1});
  sb.AddCylinder({0, 0.04f, 0}, 3.1f, 0.08f, 48);
  sb.SetColor({1.0f, 0.47f, 0.16f, 1});
  sb.AddCylinder({0, 0.02f, 0}, 3.25f, 0.04f, 48);
  auto standMat = w.assets().GetMaterial("MenuStand");
  standMat->SetFloat("_Metallic", 0.3f);
  standMat->SetFloat("_Glossiness", 0.8f);
  stand.AddComponent<MeshRenderer>(sb.Build(), standMat).castShadows = false;
  stand.AddComponent<BoxCollider>().size = {5.6f, 0.08f, 5.6f};

  Object& cam = w.CreateObject("MenuCamera");
  Vec3 eye{-6.2f, 2.1f, 6.4f};
  // LookRotation takes a direction, hence target minus eye: (7.6, -1.9, -7.3), a slightly downward
  // look across the stand.
  cam.transform().localPosition = eye;
  // Aimed a little right of the car so it sits left of the menu's buttons.
  cam.transform().localRotation = Quat::LookRotation(Vec3{1.4f, 0.2f, -0.9f} - eye);
  auto& c = cam.AddComponent<Camera>();
  c.isMain = true;
  c.fieldOfView = 42;
  cam.AddComponent<AudioListener>();
}

// The player's last car, for show only: no driving, no engine, no physics of its own.
void BuildShowCar(World& w) {
  std::vector<Object*> templates = BuildCarTemplates(w);
  // With no templates the stand stays empty and the rest of the menu is still built.
  if (templates.empty()) return;
  int index = 0;
  if (PlayerInventory* p = PlayerInventory::Instance.in(w)) index = p->GetLastSelectedCar();
  // A stored index can outlive the car list it was saved for. With six templates, both -1 and 6
  // fall back to car 0, and so does a missing inventory.
  if (index < 0 || static_cast<size_t>(index) >= templates.size()) index = 0;
  Object& car = w.Instantiate(*templates[static_cast<size_t>(index)], {0, 0.12f, 0}, Quat::AxisAngle({0, 1, 0}, 20));
  // Copied before the rename below, because GetCarRims needs this name and would otherwise be
  // asked for "ShowCar".
  const std::string id = car.name;  // the name the garage keeps the car's rims under
  car.name = "ShowCar";
  // Drops the template's tag, so a lookup by that tag does not pick up the display car.
  car.tag = "Untagged";
  // On its stored rims, as the garage fitted them.
  std::vector<Object*> rims = BuildRimTemplates(w);
  int rim = PlayerInventory::Instance.in(w) ? PlayerInventory::Instance.in(w)->GetCarRims(id) : 0;
  // An empty rim list also ends up here, since even rim 0 is outside it; the !rims.empty() test
  // below then keeps rims[0] from being read.
  if (rim < 0 || static_cast<size_t>(rim) >= rims.size()) {
    w.log().Error("ShowCar: stored rim " + std::to_string(rim) + " of " + id +
                  " is outside the rim list; showing rim 0");
    rim = 0;
  }
  if (auto* body = car.GetComponentInChildren<CarBodiesHolder>(/*includeInactive=*/true); body && !rims.empty())
    for (const ObjectRef& wheel : body->Wheels)
      if (wheel) {
        // A fresh copy of the rim goes under each wheel. Clearing its local position and rotation
        // seats it at the wheel's own origin, whatever pose the template had.
        Object& r = w.Instantiate(*rims[static_cast<size_t>(rim)], wheel.get());
        r.transform().localPosition = {};
        r.transform().localRotation = Quat::Identity();
      }
  // Kinematic, so gravity and contacts do not move the car from where it was placed.
  if (auto* rb = car.GetComponent<Rigidbody>()) rb->isKinematic = true;
  // The controller stays enabled with its driving and input switched off, while the autopilot and
  // the audio sources are disabled outright.
  if (auto* cc = car.GetComponent<CarController>()) {
    cc->canControl = false;
    cc->usePlayerInput = false;
  }
  if (auto* ap = car.GetComponent<Autopilot>()) ap->SetEnabled(false);
  // Passing true takes in sources on inactive children, which would otherwise still be enabled if
  // their object were activated later.
  for (AudioSource* s : car.GetComponentsInChildren<AudioSource>(true)) s->SetEnabled(false);
  car.AddComponent<ShowCarTurntable>();
}

// A square picture button.
Button& IconButton(World& w, const std::string& name, Object& parent, const Rect& r, PictureRef pic,
                   Color c = ui::palette::kText) {
  // The colour tints the picture. The button comes back without an action, so the caller adds its
  // own listener.
  Image& img = MakePanel(w, name, parent, r, c);
  img.picture = std::move(pic);
  img.cornerRadius = 0;
  return img.object().AddComponent<Button>();
}

// A dark button whose labels read in light text.
Button& DarkButton(World& w, const std::string& name, Object& parent, const Rect& r, const std::string& arabic,
                   const std::string& english, std::vector<ObjectRef>& englishTexts, std::function<void()> onClick) {
  Button& b = MakeBilingualButton(w, name, parent, r, arabic, english, englishTexts, std::move(onClick), kDark);
  // Passing true also recolours a label that is inactive at this moment, such as one hidden for
  // the other language.
  for (Text* t : b.object().GetComponentsInChildren<Text>(true)) t->color = ui::palette::kText;
  return b;
}

// A control's handler: the menu's operation, while the menu is there.
std::function<void()> Call(Ref<MainMenuHandler> m, void (MainMenuHandler::*op)()) {
  // The closure keeps a Ref, not a raw pointer, since the button may outlive the handler; a press
  // then does nothing.
  return [m, op] {
    if (MainMenuHandler* h = m.get()) (h->*op)();
  };
}

// A dimmed full-screen layer with a centred box; returns the box.
Image& Modal(World& w, const std::string& name, Object& canvas, float width, float height) {
  // The box is a child of the dim layer, and the dim layer a child of the node passed as `canvas`.
  // Callers pass a panel node of their own and switch that node, which shows or hides both
  // together.
  Image& dim = MakePanel(w, name, canvas, Fill(), kDim);
  dim.cornerRadius = 0;
  Image& box = MakePanel(w, "Box", dim.object(), Centered(width, height), ui::palette::kPanel);
  box.cornerRadius = 28;
  return box;
}

}  // namespace

// The order matters. The handler and the language manager come first because the button closures
// hold Refs to them, and the handler's icons must be set before the settings buttons use them. The
// settings, store and reward nodes are created empty ahead of their contents, so buttons built
// earlier can already point at them. Along the way the texts, images and markers that change later
// are stored on the two components, and the layers are switched off once they are filled.
void BuildMainMenuScene(World& w, Scene&) {
  BuildShowroom(w);
  BuildShowCar(w);

  Object& handlerObj = w.CreateObject("MainMenuHandler");
  auto& menu = handlerObj.AddComponent<MainMenuHandler>();
  auto& lang = handlerObj.AddComponent<LanguageManager>();
  menu.RateUsAddress = RateUsAddressFromSettings(w);
  menu.MoreGamesAddress = MoreGamesAddressFromSettings(w);
  menu.MusicOn = MusicIcon(true);
  menu.MusicOff = MusicIcon(false);
  menu.SoundOn = SpeakerIcon(true);
  menu.SoundOff = SpeakerIcon(false);
  auto& clickSource = handlerObj.AddComponent<AudioSource>();
  Ref<AudioSource> click(&clickSource);
  Ref<MainMenuHandler> m(&menu);
  Ref<LanguageManager> lm(&lang);
  // The bilingual helpers take this list by reference, so the labels built here share the single
  // list on the LanguageManager. The cash ladder uses lists of its own.
  std::vector<ObjectRef>& en = lang.EnglishTexts;
  // Every control answers with a click; with the sound off none is queued to burst out later.
  auto Clicks = [click](Button& b) -> Button& {
    // Inserted at the front, so the click runs before the button's own action, whether that was
    // attached already or is added later. The pause flag is therefore read as it stood before the
    // press took effect, and the sound starts before an action that may leave the menu.
    b.onClick.insert(b.onClick.begin(), [click] {
      if (click && !click->world().audio().pause) click->PlayOneShot(SynthClip("click"));
    });
    return b;
  };
  auto Show = [](ObjectRef o, bool on) {
    // The target and the on/off state are captured by value, because the closure runs long after
    // this function has returned.
    return [o, on] {
      if (o) o->SetActive(on);
    };
  };

  Object& canvas = MakeCanvas(w, "MainMenuCanvas");

  // ---- the main panel
  Object& main = MakeNode(w, "MainMenuObject", canvas, Fill());
  lang.MainMenuObject = main;
  Text& title =
      MakeLabel(w, "Title", main, AnchoredAt({0, 1}, 1100, 150, 70, -50), "TOLVAN RACER", 124, ui::palette::kAccent);
  title.bold = true;
  title.align = Text::Align::Left;
  auto tagline = MakeBilingualLabel(w, "Tagline", main, AnchoredAt({0, 1}, 1100, 70, 76, -190), "انجرف  •  عدّل  •  كرّر",
                                    "DRIFT  •  TUNE  •  REPEAT", en, 44, ui::palette::kTeal);
  tagline.arabic.align = tagline.english.align = Text::Align::Left;

  Image& chip = MakePanel(w, "CashChip", main, AnchoredAt({1, 1}, 400, 96, -50, -50), ui::palette::kPanel);
  // Half the chip's height of 96, which makes its ends full half circles.
  chip.cornerRadius = 48;
  Image& coin = MakePanel(w, "Coin", chip.object(), AnchoredAt({0, 0.5f}, 70, 70, 14, 0), kGold);
  coin.picture = CoinIcon();
  coin.cornerRadius = 0;
  Text& cash = MakeLabel(w, "CurrentCashText", chip.object(), AnchoredAt({1, 0.5f}, 290, 80, -26, 0), "0", 54, kGold);
  cash.bold = true;
  cash.align = Text::Align::Right;
  // The "0" is only a starting text. The handler gets a reference to this label, and likewise to
  // MyCash, StoreCash and RewardPanelCashText further down; nothing in this function writes a
  // balance into them.
  menu.CurrentCashText = &cash;

  Object& settingsPanel = MakeNode(w, "SettingsPanel", canvas, Fill());
  Object& storePanel = MakeNode(w, "StorePanel", canvas, Fill());
  Object& rewardPanel = MakeNode(w, "RewardPanel", canvas, Fill());

  // The cash chip covers 50 to 450 from the right edge, so an offset of 470 leaves a gap of 20
  // beside it.
  Clicks(IconButton(w, "SettingsButton", main, AnchoredAt({1, 1}, 96, 96, -470, -50), GearIcon()))
      .AddListener(Show(settingsPanel, true));

  Clicks(MakeBilingualButton(w, "PlayButton", main, AnchoredAt({1, 0}, 500, 150, -70, 90), "العب", "PLAY", en,
                             Call(m, &MainMenuHandler::Play)));
  Clicks(MakeBilingualButton(w, "FreeCashButton", main, AnchoredAt({1, 0}, 500, 100, -70, 270), "نقود مجانية",
                             "FREE CASH", en, Show(storePanel, true), ui::palette::kTeal));

  // The shared height of the bottom row. Each x is the previous x plus that button's width plus
  // 20: 70, 390, 710, 930. Widening one button means moving those after it.
  const float small = 84;
  Clicks(DarkButton(w, "RateUS", main, AnchoredAt({0, 0}, 300, small, 70, 90), "قيّمنا", "RATE US", en,
                    Call(m, &MainMenuHandler::RateUS)));
  Clicks(DarkButton(w, "MoreGames", main, AnchoredAt({0, 0}, 300, small, 390, 90), "المزيد من الألعاب", "MORE GAMES",
                    en, Call(m, &MainMenuHandler::MoreGames)));
  Clicks(DarkButton(w, "Exit", main, AnchoredAt({0, 0}, 200, small, 710, 90), "خروج", "EXIT", en,
                    Call(m, &MainMenuHandler::Exit)));
  // OpenStoryScreen is a free function, so Call does not fit here. The world is taken from the
  // live handler instead of capturing the local reference.
  Clicks(DarkButton(w, "StoryButton", main, AnchoredAt({0, 0}, 240, small, 930, 90), "القصة", "STORY", en, [m] {
    if (MainMenuHandler* h = m.get()) OpenStoryScreen(h->world());
  }));

  // ---- settings
  {
    Image& box = Modal(w, "SettingsDim", settingsPanel, 1200, 940);
    Object& b = box.object();
    auto header =
        MakeBilingualLabel(w, "Header", b, AnchoredAt({0.5f, 1}, 900, 90, 0, -36), "الإعدادات", "SETTINGS", en, 62);
    header.arabic.bold = header.english.bold = true;

    Text& myCash = MakeLabel(w, "MyCash", b, AnchoredAt({0.5f, 1}, 400, 60, 0, -120), "0", 40, kGold);
    menu.MyCash = &myCash;

    // The controls stand in the middle, each row's name before them; the box is laid
    // out left to right and mirrored for Arabic, so the names read from its side.
    ReadsInLanguageDirection(b);
    // Offsets run from the top edge and rows are 120 apart. A label is 80 high, so each control's
    // y is chosen to share its centre line: for music, -210 - 40 and -202 - 48 both give -250. A
    // control of another height needs its y worked out again.
    auto Row = [&](const std::string& name, float y, const std::string& ar, const std::string& english) {
      auto l = MakeBilingualLabel(w, name, b, AnchoredAt({0, 1}, 250, 80, 60, y), ar, english, en, 42);
      l.arabic.align = l.english.align = Text::Align::Left;
    };
    Row("MusicLabel", -210, "الموسيقى", "MUSIC");
    Row("SoundLabel", -330, "الصوت", "SOUND");
    Row("QualityLabel", -450, "جودة الرسومات", "GRAPHICS");
    Row("LanguageLabel", -570, "اللغة", "LANGUAGE");
    Row("DriftAngleLabel", -690, "زاوية الانجراف", "DRIFT ANGLE");

    Button& music = Clicks(IconButton(w, "MusicImage", b, AnchoredAt({0.5f, 1}, 96, 96, 0, -202), menu.MusicOn));
    music.AddListener(Call(m, &MainMenuHandler::MusicButtonToggle));
    // The handler gets the Image on the button's own object, so swapping its picture changes the
    // icon on the button itself.
    menu.MusicImage = music.object().GetComponent<Image>();
    Button& sound = Clicks(IconButton(w, "SoundsImage", b, AnchoredAt({0.5f, 1}, 96, 96, 0, -322), menu.SoundOn));
    sound.AddListener(Call(m, &MainMenuHandler::SoundsButtonToggle));
    menu.SoundsImage = sound.object().GetComponent<Image>();

    const char* arabicLevels[] = {"منخفضة", "متوسطة", "عالية"};
    const char* englishLevels[] = {"LOW", "MEDIUM", "HIGH"};
    std::vector<ObjectRef> markers;
    // The markers get a loop of their own ahead of the buttons, so they lie behind them. At 186 by
    // 92 against 178 by 84, a lit marker shows as a border 4 wide. All three start dark, at x =
    // -190, 0 and 190.
    for (int i = 0; i < 3; ++i) {
      float x = (i - 1) * 190.0f;
      Image& marker = MakePanel(w, "qualityselected" + std::to_string(i), b, AnchoredAt({0.5f, 1}, 186, 92, x, -444),
                                ui::palette::kAccent);
      marker.object().SetActive(false);
      markers.emplace_back(marker.object());
    }
    menu.qualityselected = markers;
    for (int i = 0; i < 3; ++i) {
      // The authored controls show only the chosen level's marker.
      Clicks(DarkButton(w, "QualitySettingsManager" + std::to_string(i), b,
                        AnchoredAt({0.5f, 1}, 178, 84, (i - 1) * 190.0f, -448), arabicLevels[i], englishLevels[i], en,
                        [m, markers, i] {
                          // All markers are cleared before the handler is called; clearing them
                          // afterwards would also put out one that the call had just lit. The
                          // closure owns its copy of the list, as the local one ends with this
                          // block.
                          for (const ObjectRef& o : markers)
                            if (o) o->SetActive(false);
                          if (m) m->QualitySettingsManager(i);
                        }));
    }

    // This button and the Arabic one share the same place, so only one may be active at a time;
    // the Arabic one starts hidden. PickLanguageButton takes 1 for English and 0 for Arabic, here
    // and in the first-run popup.
    Button& toEnglish = Clicks(MakeButton(w, "SettingsEnglishButton", b, AnchoredAt({0.5f, 1}, 300, 84, 0, -568),
                                          "English", {}, ui::palette::kTeal));
    toEnglish.AddListener([lm] {
      if (lm) lm->PickLanguageButton(1);
    });
    Button& toArabic = Clicks(MakeButton(w, "SettingsArabicButton", b, AnchoredAt({0.5f, 1}, 300, 84, 0, -568),
                                         "العربية", {}, ui::palette::kTeal));
    toArabic.AddListener([lm] {
      if (lm) lm->PickLanguageButton(0);
    });
    toArabic.object().SetActive(false);
    // The driving HUD's slide-angle dial, read when a run is built.
    Image& angleSwitch = MakePanel(w, "DriftAngleToggle", b, AnchoredAt({0.5f, 1}, 160, 84, 0, -688), {0, 0, 0, 0});
    auto& angleToggle = angleSwitch.object().AddComponent<Toggle>();
    // Any stored value other than 0 counts as on. Setting it without notifying loads the saved
    // state without treating it as a change by the player.
    angleToggle.SetIsOnWithoutNotify(ReadPlain(w.prefs(), keys::kDriftAngleReadout) != 0);
    // Each change is written to the preferences at once, as 1 or 0. The world is reached through
    // the live toggle, so the closure does not depend on this function's reference.
    angleToggle.onValueChanged.push_back([t = Ref<Toggle>(&angleToggle)](bool on) {
      if (t) WritePlain(t->world().prefs(), keys::kDriftAngleReadout, on ? 1 : 0);
    });
    // Both go to the language manager, which needs to reach them to swap one for the other.
    lang.SettingsEnglishButton = toEnglish.object();
    lang.SettingsArabicButton = toArabic.object();

    Clicks(MakeBilingualButton(w, "CloseSettings", b, AnchoredAt({0.5f, 0}, 320, 96, 0, 44), "إغلاق", "CLOSE", en,
                               Show(settingsPanel, false)));
  }

  // ---- free cash
  {
    Image& box = Modal(w, "StoreDim", storePanel, 1460, 800);
    Object& b = box.object();
    ReadsInLanguageDirection(b);  // the ladder's rungs run from the reading side
    MakeBilingualLabel(w, "Header", b, AnchoredAt({0.5f, 1}, 800, 90, 0, -36), "نقود مجانية", "FREE CASH", en, 62);
    Text& storeCash = MakeLabel(w, "StoreCash", b, AnchoredAt({0.5f, 1}, 400, 70, 0, -130), "0", 48, kGold);
    storeCash.bold = true;
    menu.StoreCash = &storeCash;
    ObjectRef reward(rewardPanel);
    // The caption is plain text; the amount is the business of freeCOinByAD. The handler is called
    // before the notice opens, and both buttons open the same notice.
    Clicks(MakeButton(w, "freeCOinByAD", b, Centered(340, 130, -190, 110), "+10000", [m, reward] {
      if (m) m->freeCOinByAD();
      if (reward) reward->SetActive(true);
    }));
    Clicks(MakeButton(w, "freeCOinByAD2", b, Centered(340, 130, 190, 110), "+20000", [m, reward] {
      if (m) m->freeCOinByAD2();
      if (reward) reward->SetActive(true);
    }));
    // The canvas is passed along so that the ladder's own notice fills the screen and not just
    // this box. The panel covers 160 to 410 from the bottom, which leaves 20 above the close
    // button, whose top is at 140.
    AddCashLadder(w, b, AnchoredAt({0.5f, 0}, 1380, 250, 0, 160), canvas);
    Clicks(DarkButton(w, "CloseStore", b, AnchoredAt({0.5f, 0}, 320, 96, 0, 44), "إغلاق", "CLOSE", en,
                      Show(storePanel, false)));
  }

  // ---- the reward notice
  {
    Image& box = Modal(w, "RewardDim", rewardPanel, 760, 480);
    Object& b = box.object();
    MakeBilingualLabel(w, "Header", b, AnchoredAt({0.5f, 1}, 700, 90, 0, -40), "حصلت على نقود!", "CASH COLLECTED!", en,
                       58);
    MakeBilingualLabel(w, "BalanceLabel", b, AnchoredAt({0.5f, 1}, 700, 60, 0, -140), "رصيدك الآن", "YOUR CASH NOW", en,
                       38, ui::palette::kMuted);
    Text& rewardCash = MakeLabel(w, "RewardPanelCashText", b, Centered(500, 100, 0, -10), "0", 80, kGold);
    rewardCash.bold = true;
    menu.RewardPanelCashText = &rewardCash;
    Clicks(MakeBilingualButton(w, "CloseReward", b, AnchoredAt({0.5f, 0}, 300, 96, 0, 40), "حسناً", "OK", en,
                               Show(rewardPanel, false)));
  }

  // ---- the first-run language choice: both languages at once, the player reads neither yet
  {
    Object& popup = MakeNode(w, "LanguagePopup", canvas, Fill());
    Image& box = Modal(w, "LanguageDim", popup, 980, 560);
    Object& b = box.object();
    // These two are plain labels kept out of the shared list of English texts, so choosing a
    // language does not single one of them out.
    MakeLabel(w, "ChooseArabic", b, AnchoredAt({0.5f, 1}, 900, 90, 0, -50), "اختر لغتك", 60).bold = true;
    MakeLabel(w, "ChooseEnglish", b, AnchoredAt({0.5f, 1}, 900, 70, 0, -140), "Choose your language", 44,
              ui::palette::kMuted);
    // The two choices only report to the language manager. It holds the popup through
    // LanguagePopup, as no button here closes it.
    Clicks(MakeButton(w, "PickLanguageButtonArabic", b, Centered(380, 150, -210, -80), "العربية", [lm] {
      if (lm) lm->PickLanguageButton(0);
    }));
    Clicks(MakeButton(
        w, "PickLanguageButtonEnglish", b, Centered(380, 150, 210, -80), "English",
        [lm] {
          if (lm) lm->PickLanguageButton(1);
        },
        ui::palette::kTeal));
    popup.SetActive(false);
    lang.LanguagePopup = popup;
  }

  // ---- the promotion popup, above everything else
  BuildCrossPromoPopup(w, canvas, lang, en, Clicks);

  // Hidden only now, with their contents complete. The main panel stays active and is what the
  // player sees first.
  settingsPanel.SetActive(false);
  storePanel.SetActive(false);
  rewardPanel.SetActive(false);
}

}  // namespace tolvan
