// Every screen of the game, reached the way a player reaches it, laid out at 4:3, 16:9,
// 20:9 and 21:9 in English and in Arabic: nothing the player should see hangs off the
// screen, no two sibling controls lie on top of each other, no label's glyphs leave its
// rectangle (labels wrap and shrink to fit, down to a floor, as the renderer draws
// them), bars span the screen, and what has an order (captions and values, previous and
// next) reads from the right in Arabic.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/lib/game_setup.h"
#include "platform/render/text_measure.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/render_components.h"
#include "platform/runtime/ui_layout.h"
#include "platform/runtime/world.h"
#include "profile/player_inventory.h"
#include "session/mini_game_controller.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

struct Shape {
  const char* name;
  ScreenInfo screen;
};
const Shape kShapes[] = {{"4:3", {1024, 768}}, {"16:9", {1920, 1080}}, {"20:9", {2400, 1080}}, {"21:9", {2520, 1080}}};

// Faults on screens being reworked elsewhere, as "screen: element" prefixes of the
// report lines; each entry goes once its screen is mended.
const std::vector<std::string> kKnownFaults = {};

std::string Describe(const UiRect& r) {
  return "(" + std::to_string(std::lround(r.x)) + "," + std::to_string(std::lround(r.y)) + " " +
         std::to_string(std::lround(r.w)) + "x" + std::to_string(std::lround(r.h)) + ")";
}

UiRect Union(const UiRect& a, const UiRect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// More than a sliver in common: edges that touch are not an overlap.
bool Overlap(const UiRect& a, const UiRect& b) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 1 && h > 1;
}

bool Inside(const UiRect& inner, const UiRect& outer, float slack = 1) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

std::string PathOf(const Object& o) {
  std::string p = o.name;
  for (const Object* q = o.parent(); q; q = q->parent()) p = q->name + "/" + p;
  return p;
}

// Drawn at all: a label with words, or a picture or panel that is not see-through.
bool Drawn(const Object& o) {
  if (const Text* t = o.GetComponent<Text>(); t && t->enabled())
    return !t->text.empty() && t->color.a > 0.01f && t->text.find_first_not_of(' ') != std::string::npos;
  if (const Image* i = o.GetComponent<Image>(); i && i->enabled()) return i->color.a > 0.01f;
  return false;
}

class ScreenCheck {
 public:
  ScreenCheck(World& w, TextMeter& meter, const Shape& shape, const std::string& screen,
              std::vector<std::string>& faults)
      : w_(w), meter_(meter), shape_(shape), screen_(screen), faults_(faults) {}

  void Run() {
    for (Canvas* c : CanvasesInDrawOrder(w_)) {
      if (c->mode != Canvas::Mode::ScreenSpace || !c->object().activeInHierarchy()) continue;
      rects_.clear();
      measured_.clear();
      ForEachElement(*c, shape_.screen, [&](const UiElement& e) { rects_[e.object] = {e.rect, e.scale}; });
      Check(c->object());
      for (const auto& [o, placed] : rects_)
        if (o->GetComponent<Selectable>() && Drawn(*o) && !FullScreen(placed.rect))
          controls_.push_back({o, placed.rect});
    }
    CheckWorldCards();
  }

 private:
  struct Placed {
    UiRect rect;
    float scale;
  };

  void Fault(const Object& o, const std::string& what) {
    std::string line = screen_ + ": " + o.name + " " + what;
    for (const std::string& k : kKnownFaults)
      if (line.rfind(k, 0) == 0) return;
    faults_.push_back(line + " [" + shape_.name + ", " + PathOf(o) + "]");
  }

  // What the player sees of an element: a label's glyphs, a panel's rectangle.
  UiRect Seen(const Object& o) {
    const Placed& p = rects_[&o];
    if (const Text* t = o.GetComponent<Text>(); t && t->enabled()) return Measured(*t, p).ink;
    return p.rect;
  }
  const MeasuredText& Measured(const Text& t, const Placed& p) {
    auto it = measured_.find(&t);
    if (it == measured_.end()) it = measured_.emplace(&t, meter_.Measure(t, p.rect, p.scale)).first;
    return it->second;
  }

  // The element with everything drawn under it; empty when nothing is.
  std::pair<bool, UiRect> Bounds(Object& o) {
    std::pair<bool, UiRect> b{false, {}};
    if (!o.activeInHierarchy() || !rects_.count(&o)) return b;
    if (Drawn(o)) b = {true, Seen(o)};
    for (Object* c : o.children()) {
      auto cb = Bounds(*c);
      if (cb.first) b = {true, b.first ? Union(b.second, cb.second) : cb.second};
    }
    return b;
  }

  // The parent's visible members as the player sees them: an element that draws nothing
  // of its own (a node that only places its children) stands for its children.
  // A node holding a full-screen veil is a layer over what is beneath (a modal panel):
  // it stands whole.
  void Members(Object& parent, std::vector<Object*>& out) {
    for (Object* c : parent.children()) {
      if (!c->activeInHierarchy()) continue;
      bool layer = false;
      for (Object* g : c->children())
        layer = layer || (g->activeInHierarchy() && Drawn(*g) && FullScreen(rects_[g].rect));
      if (Drawn(*c) || c->GetComponent<Selectable>() || layer)
        out.push_back(c);
      else
        Members(*c, out);
    }
  }

  bool FullScreen(const UiRect& r) const {
    return r.x <= 1 && r.y <= 1 && r.x + r.w >= static_cast<float>(shape_.screen.width) - 1 &&
           r.y + r.h >= static_cast<float>(shape_.screen.height) - 1;
  }

  void Check(Object& o) {
    if (!o.activeInHierarchy()) return;
    const UiRect screen{0, 0, static_cast<float>(shape_.screen.width), static_cast<float>(shape_.screen.height)};
    if (Drawn(o) && !Inside(rects_[&o].rect, screen) && !FullScreen(rects_[&o].rect))
      Fault(o, "is clipped by the screen " + Describe(rects_[&o].rect));
    if (const Text* t = o.GetComponent<Text>(); t && Drawn(o)) {
      const MeasuredText& m = Measured(*t, rects_[&o]);
      if (!m.fits)
        Fault(o, "text \"" + t->text + "\" runs out of its box " + Describe(rects_[&o].rect) + ": drawn " +
                     Describe(m.ink) + " at " + std::to_string(m.px) + " px");
    }
    // A panel as wide as the whole layout is a bar: it spans every screen.
    if (o.GetComponent<Image>() && Drawn(o) && rects_[&o].rect.w / rects_[&o].scale >= 1919 &&
        rects_[&o].rect.w < screen.w - 1)
      Fault(o, "stops short of the screen's width " + Describe(rects_[&o].rect));
    std::vector<Object*> members;
    Members(o, members);
    // A member covering the whole of its parent is a veil or a background of it.
    const UiRect whole = rects_[&o].rect;
    std::vector<std::pair<Object*, UiRect>> drawn;
    for (Object* m : members)
      if (auto b = Bounds(*m); b.first && b.second.w > 0 && b.second.h > 0 && !FullScreen(b.second) &&
                               !(Drawn(*m) && Inside(whole, rects_[m].rect, 0.5f)))
        drawn.push_back({m, b.second});
    for (size_t i = 0; i < drawn.size(); ++i)
      for (size_t j = i + 1; j < drawn.size(); ++j) {
        const auto& [a, ra] = drawn[i];
        const auto& [b, rb] = drawn[j];
        // A panel drawn first that holds the other whole is its backing (a highlight
        // frame behind a button).
        if (Inside(rb, ra, 0) || !Overlap(ra, rb)) continue;
        Fault(*b, Describe(rb) + " overlaps " + a->name + " " + Describe(ra));
      }
    for (Object* c : o.children()) Check(*c);
  }

  // World-space cards (the garage's stats beside the car) as the main camera shows
  // them: clear of every screen-space control.
  void CheckWorldCards() {
    Camera* cam = Camera::Main(w_);
    if (!cam) return;
    const Transform& ct = cam->transform();
    Vec3 eye = ct.position(), f = ct.TransformDirection({0, 0, 1}), up = ct.TransformDirection({0, 1, 0});
    Vec3 r = Cross(up, f).Normalized();
    Vec3 u = Cross(f, r);
    float t = std::tan(cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    float aspect = static_cast<float>(shape_.screen.width) / static_cast<float>(shape_.screen.height);
    for (Canvas* c : CanvasesInDrawOrder(w_)) {
      if (c->mode != Canvas::Mode::WorldSpace || !c->object().activeInHierarchy()) continue;
      UiRect cr = CanvasRect(*c, shape_.screen);
      Vec2 pivot{0.5f, 0.5f};
      if (auto* rt = c->GetComponent<RectTransform>()) pivot = rt->pivot;
      float k = c->worldUnitsPerPixel;
      bool first = true, behind = false;
      UiRect card{};
      for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
        Vec3 p = c->transform().TransformPoint({k * (corner.x - pivot.x) * cr.w, k * (corner.y - pivot.y) * cr.h, 0});
        Vec3 d = p - eye;
        float z = Dot(d, f);
        if (z <= 0.01f) {
          behind = true;
          break;
        }
        float sx = (Dot(d, r) / (z * t * aspect) + 1) / 2 * static_cast<float>(shape_.screen.width);
        float sy = (Dot(d, u) / (z * t) + 1) / 2 * static_cast<float>(shape_.screen.height);
        UiRect pt{sx, sy, 0, 0};
        card = first ? pt : Union(card, pt);
        first = false;
      }
      if (behind) continue;
      for (const auto& [control, rect] : controls_)
        if (Overlap(card, rect)) Fault(*control, Describe(rect) + " covers " + c->object().name + " " + Describe(card));
    }
  }

  World& w_;
  TextMeter& meter_;
  const Shape& shape_;
  std::string screen_;
  std::vector<std::string>& faults_;
  std::map<const Object*, Placed> rects_;
  std::map<const Text*, MeasuredText> measured_;
  std::vector<std::pair<const Object*, UiRect>> controls_;
};

class Layouts : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string why;
    if (!meter_.Init(why)) GTEST_SKIP() << why;
    dir_ =
        fs::temp_directory_path() / ("tolvan_layouts_" + std::to_string(getpid()) + "_" + std::to_string(GetParam()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    AppOptions o;
    o.headless = true;
    o.dataDir = dir_.string();
    std::string err;
    game_ = MakeGame(o, err);
    ASSERT_TRUE(game_.world) << err;
    w().log().SetSink([](const std::string&) {});
  }
  void TearDown() override {
    game_ = {};
    fs::remove_all(dir_);
  }
  World& w() { return *game_.world; }
  bool Until(double seconds, const std::function<bool()>& done) {
    double until = w().time().unscaledTime + seconds;
    while (w().time().unscaledTime < until) {
      w().Frame(kDt);
      if (done()) return true;
    }
    return false;
  }
  void Seconds(double s) {
    Until(s, [] { return false; });
  }
  bool Active(const char* name) {
    Scene* s = w().scenes().GetActiveScene();
    return s && s->name == name;
  }
  // Presses a control once it can be pressed, and lets what it opens settle.
  bool Tap(const char* name, double settle = 1.0) {
    Object* o = nullptr;
    if (!Until(10, [&] { return (o = FindActiveControl(w(), name)) != nullptr; })) {
      ADD_FAILURE() << "no control " << name << " to press";
      return false;
    }
    w().pointers().Tap(*o);
    Seconds(settle);
    return true;
  }
  // The screen as it stands now, at every shape.
  void Screen(const std::string& name) {
    const std::string tag = std::string(GetParam() == 0 ? "ar" : "en") + " " + name;
    for (const Shape& s : kShapes) ScreenCheck(w(), meter_, s, tag, faults_).Run();
  }
  // `first` reads before `then`: left of it in English, right of it in Arabic.
  void ReadsInOrder(const std::string& screen, const char* first, const char* then) {
    ReadsInOrder(screen, first, then, GetParam() == 1);
  }
  void ReadsInOrder(const std::string& screen, const char* first, const char* then, bool english) {
    // A bilingual label shows as its English twin in English.
    auto find = [&](const std::string& n) {
      Object* o = w().Find(n);
      return o ? o : w().Find(n + "En");
    };
    Object* a = find(first);
    Object* b = find(then);
    if (!a || !b) {
      faults_.push_back(screen + ": no " + (a ? then : first) + " to compare");
      return;
    }
    float ax = LayoutRect(*a, kShapes[0].screen).center().x, bx = LayoutRect(*b, kShapes[0].screen).center().x;
    if (english ? ax < bx : ax > bx) return;
    faults_.push_back(std::string(english ? "en " : "ar ") + screen + ": " + first + " should read before " + then +
                      (english ? " (left of it)" : " (right of it)"));
  }
  void ExpectNoFaults() {
    std::string all;
    for (const std::string& f : faults_) all += "\n  " + f;
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " layout faults:" << all;
  }

  TextMeter meter_;
  fs::path dir_;
  Game game_;
  std::vector<std::string> faults_;
};

TEST_P(Layouts, EveryScreenFitsEveryShape) {
  const bool english = GetParam() == 1;
  // The first start: the splash, the privacy panel, the language question.
  Until(2, [&] { return w().Find("Title") != nullptr; });
  Screen("splash");
  ASSERT_TRUE(Until(15, [&] { return FindActiveControl(w(), "OnClickContinueButton") != nullptr; }));
  Screen("privacy");
  ASSERT_TRUE(Tap("OnClickContinueButton"));
  ASSERT_TRUE(Until(20, [&] { return Active("MainMenu"); }));
  Seconds(1);
  Screen("language pick");
  ASSERT_TRUE(Tap(english ? "PickLanguageButtonEnglish" : "PickLanguageButtonArabic"));
  Screen("main menu");
  ASSERT_TRUE(Tap("SettingsButton"));
  Screen("settings");
  ReadsInOrder("settings", "MusicLabel", "MusicImage");
  ReadsInOrder("settings", "QualitySettingsManager0", "QualitySettingsManager2");
  ASSERT_TRUE(Tap("CloseSettings"));
  ASSERT_TRUE(Tap("FreeCashButton"));
  Screen("free cash");
  ASSERT_TRUE(Tap("CloseStore"));
  ASSERT_TRUE(Tap("StoryButton", 4));
  Screen("story");
  ASSERT_TRUE(Tap("StoryOk"));

  ASSERT_TRUE(Tap("PlayButton", 3));
  ASSERT_TRUE(Active("Garage"));
  Screen("garage");
  ReadsInOrder("garage", "BackButton", "Title");
  ReadsInOrder("garage", "CashCaption", "CurrentCashText");
  ReadsInOrder("garage", "SwitchLeftSelection", "SwitchRightSelection");
  ReadsInOrder("garage", "SpeedCaption", "StoreSpeedFillerTrack");
  ASSERT_TRUE(Tap("ColorSelection", 1.5));
  Screen("garage paint");
  ASSERT_TRUE(Tap("ConfirmColor", 1.5));
  ASSERT_TRUE(Tap("RimsSettings", 1.5));
  Screen("garage rims");
  ReadsInOrder("garage rims", "PreviousRim", "NextRim");
  ASSERT_TRUE(Tap("ConfirmRims", 1.5));
  ASSERT_TRUE(Tap("CarSettingsMode", 1.5));
  Screen("garage tune");
  ReadsInOrder("garage tune", "SuspensionCaption", "SuspensionSlider");
  ASSERT_TRUE(Tap("ConfirmSettings", 1.5));
  ASSERT_TRUE(Tap("OtherButton"));
  Screen("garage more");
  ASSERT_TRUE(Tap("OtherButton"));
  ASSERT_TRUE(Tap("CashVideosButton"));
  Screen("garage cash videos");
  ASSERT_TRUE(Tap("CloseCashLadder"));
  ASSERT_TRUE(Tap("SwitchRightSelection", 1.5));
  Screen("garage locked car");
  ReadsInOrder("garage locked car", "PurchaseWithCoins", "VideoButton");
  // The last car has no second way to buy: its price stands alone, in the middle.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("SwitchRightSelection", 1.5));
  Screen("garage car with one way to buy");
  if (Object* buy = FindActiveControl(w(), "PurchaseWithCoins")) {
    for (const Shape& s : kShapes) {
      EXPECT_NEAR(ScreenRect(*buy, s.screen).center().x, static_cast<float>(s.screen.width) / 2, 1) << s.name;
    }
  } else {
    ADD_FAILURE() << "no price to buy the last car with";
  }
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Tap("SwitchLeftSelection", 1.5));
  ASSERT_TRUE(Tap("PlayButton", 2));
  Screen("tv");
  ASSERT_TRUE(Tap("NextChannel", 0.2));
  Screen("tv channel banner");
  Seconds(1.5);
  Screen("tv levels");
  ReadsInOrder("tv", "PreviousChannel", "NextChannel");
  ReadsInOrder("tv", "Level1", "Level2");
  ReadsInOrder("tv", "ReturnFromTVToSelection", "TVPlay");
  ASSERT_TRUE(Tap("Level1", 0.2));
  ASSERT_TRUE(Tap("TVPlay", 0.1));
  Screen("loading");

  // The run: MR.TAVO's intro bar, the HUD, pause, a wreck's offer and the results.
  ASSERT_TRUE(Until(30, [&] { return Active("DriftTrack") && MiniGameController::Instance; }));
  Seconds(1.5);
  Screen("intro bar");
  while (FindActiveControl(w(), "continuebtn")) Tap("continuebtn", 0.5);
  Seconds(1);
  Screen("hud");
  MiniGameController& run = *MiniGameController::Instance;
  run.DisplayPauseMenu();
  Seconds(0.5);
  Screen("pause");
  run.RemovePauseMenu();
  Seconds(0.5);
  run.GameOver();
  Seconds(3);
  Screen("wreck");
  run.FinalGameOver();
  Seconds(3);
  Screen("results");
  ExpectNoFaults();
}

TEST_P(Layouts, LevelEndsFitEveryShape) {
  const bool english = GetParam() == 1;
  w().prefs().SetInt("PolicyAgreed", 1);
  ASSERT_TRUE(Until(20, [&] { return Active("MainMenu"); }));
  if (FindActiveControl(w(), "PickLanguageButtonEnglish"))
    Tap(english ? "PickLanguageButtonEnglish" : "PickLanguageButtonArabic");
  for (bool won : {true, false}) {
    w().prefs().SetInt("Mode", 1);
    w().prefs().SetInt("levelNo", 1);
    w().scenes().LoadScene("DriftTrack");
    ASSERT_TRUE(Until(30, [&] { return Active("DriftTrack") && MiniGameController::Instance; }));
    Seconds(1);
    while (FindActiveControl(w(), "continuebtn")) Tap("continuebtn", 0.5);
    MiniGameController& run = *MiniGameController::Instance;
    if (won)
      run.FinishLevel();
    else
      run.LevelFAiled();
    Seconds(3);
    Screen(won ? "level complete" : "level failed");
  }
  ExpectNoFaults();
}

TEST_P(Layouts, SwitchingTheLanguageTurnsTheSettingsAround) {
  const bool english = GetParam() == 1;
  w().prefs().SetInt("PolicyAgreed", 1);
  ASSERT_TRUE(Until(20, [&] { return Active("MainMenu"); }));
  ASSERT_TRUE(Tap(english ? "PickLanguageButtonEnglish" : "PickLanguageButtonArabic"));
  ASSERT_TRUE(Tap("SettingsButton"));
  ReadsInOrder("settings", "QualitySettingsManager0", "QualitySettingsManager2", english);
  // There and back: each switch turns the box round once.
  ASSERT_TRUE(Tap(english ? "SettingsArabicButton" : "SettingsEnglishButton"));
  ReadsInOrder("settings after a switch", "QualitySettingsManager0", "QualitySettingsManager2", !english);
  ReadsInOrder("settings after a switch", "LanguageLabel", english ? "SettingsEnglishButton" : "SettingsArabicButton",
               !english);
  ASSERT_TRUE(Tap(english ? "SettingsEnglishButton" : "SettingsArabicButton"));
  ReadsInOrder("settings switched back", "QualitySettingsManager0", "QualitySettingsManager2", english);
  Screen("settings switched back");
  ExpectNoFaults();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Layouts, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Arabic" : "English"; });

}  // namespace
}  // namespace tolvan
