// The game's screens laid out on every landscape shape from 4:3 to 21:9: the real
// scenes, booted the way a player reaches them, with their controls' rectangles checked
// against the screen and against each other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/lib/game_setup.h"
#include "app/lib/script.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/ui_layout.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
// Boots a full game for each test, taps through its menus and measures the rectangles of named
// controls. RunUntil steps the world until a condition holds, and Tap and ToDriftLevel use it to
// move from screen to screen. ExpectLaidOut looks up each control with Element, gets its rectangle
// from ScreenRect and compares the rectangles in pairs. The screen shape is given only to the
// measuring, so one run through the menus serves all three shapes.
constexpr float kDt = 1.0f / 60.0f;

// The limit is in the world's own time, not wall time, so 10 seconds is about 600 steps of kDt on
// any machine. The condition is first asked after a frame, so one that already holds still costs a
// frame.
bool RunUntil(World& w, double seconds, const std::function<bool()>& done) {
  double until = w.time().unscaledTime + seconds;
  while (w.time().unscaledTime < until) {
    w.Frame(kDt);
    if (done()) return true;
  }
  return false;
}

// A missing active scene counts as false, so this can be polled while scenes change.
bool Active(World& w, const char* name) {
  Scene* s = w.scenes().GetActiveScene();
  return s && s->name == name;
}

// Waits up to 10 seconds for the control, then runs one more frame after the tap. False means the
// control never appeared; true does not say that the tap had an effect.
bool Tap(World& w, const char* name) {
  Object* o = nullptr;
  if (!RunUntil(w, 10, [&] { return (o = FindActiveControl(w, name)) != nullptr; })) return false;
  w.pointers().Tap(*o);
  w.Frame(kDt);
  return true;
}

// A new profile is asked for its language first.
void PickLanguage(World& w) {
  // A condition that never holds makes this a plain wait of about six frames before the picker is
  // looked for.
  RunUntil(w, 0.1, [] { return false; });
  if (FindActiveControl(w, "PickLanguageButtonEnglish")) Tap(w, "PickLanguageButtonEnglish");
}

// In the garage: its television's drift levels channel, level 1, play.
bool ToDriftLevel(World& w) {
  // The order matters, and a control that never appears ends the chain with false. The main menu
  // has a PlayButton too, so callers wait until the garage is active before they start this.
  for (const char* c : {"PlayButton", "NextChannel", "Level1", "TVPlay"})
    if (!Tap(w, c)) return false;
  return true;
}

// The name only labels failures; the screen is passed to ScreenRect as an argument.
struct Shape {
  const char* name;
  ScreenInfo screen;
};
const Shape kShapes[] = {{"4:3", {1024, 768}}, {"16:9", {1280, 720}}, {"21:9", {1680, 720}}};

// The casts drop fractions, so a rectangle at x -0.4 fails the edge check yet prints as 0.
std::string Describe(const UiRect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
         std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
}

bool Overlap(const UiRect& a, const UiRect& b) {
  // Strict comparisons let neighbours touch: one ending at x 100 does not overlap one starting at
  // 100.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// An element by name anywhere under the active root `root`, shown or not yet shown
// (the driving controls appear once the run starts).
Object* Element(World& w, const std::string& root, const std::string& name) {
  Object* r = w.Find(root);
  if (!r) return nullptr;
  std::vector<Transform*> todo{&r->transform()};
  // Depth first from the back of the list, so when names repeat, the match under the last child is
  // returned.
  while (!todo.empty()) {
    Transform* t = todo.back();
    todo.pop_back();
    if (t->object().name == name) return &t->object();
    for (size_t i = 0; i < t->childCount(); ++i) todo.push_back(&t->GetChild(i));
  }
  return nullptr;
}

// Each named element lies wholly on the screen and clear of every other.
void ExpectLaidOut(World& w, const std::string& root, const std::vector<std::string>& names, const Shape& shape) {
  std::vector<UiRect> rects;
  for (const std::string& n : names) {
    Object* o = Element(w, root, n);
    // A fatal failure here leaves only this helper; a caller that goes on to use the elements must
    // check HasFatalFailure itself.
    ASSERT_NE(o, nullptr) << n;
    UiRect r = ScreenRect(*o, shape.screen);
    rects.push_back(r);
    EXPECT_GE(r.x, 0) << shape.name << " " << n << " " << Describe(r);
    EXPECT_GE(r.y, 0) << shape.name << " " << n << " " << Describe(r);
    EXPECT_LE(r.x + r.w, static_cast<float>(shape.screen.width)) << shape.name << " " << n << " " << Describe(r);
    EXPECT_LE(r.y + r.h, static_cast<float>(shape.screen.height)) << shape.name << " " << n << " " << Describe(r);
  }
  // Takes each pair once, so ten names give 45 comparisons. The two lists share indices, as every
  // name passed above added one rectangle.
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(Overlap(rects[i], rects[j])) << shape.name << ": " << names[i] << " " << Describe(rects[i])
                                                << " overlaps " << names[j] << " " << Describe(rects[j]);
}

// Gives each test a new game on a temporary data directory. The process id keeps test processes
// running side by side apart; tests within one process reuse the name, so TearDown has to remove
// the directory or the next test would find the last one's files.
class LandscapeLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolvan_layout_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    AppOptions o;
    o.dataDir = dir_.string();
    std::string err;
    game_ = MakeGame(o, err);
    ASSERT_TRUE(game_.world) << err;
    game_.world->prefs().SetInt("PolicyAgreed", 1);  // accepted on an earlier start
  }
  void TearDown() override {
    // The game is let go first, so that its directory is not deleted under a live world.
    game_ = {};
    fs::remove_all(dir_);
  }
  World& w() { return *game_.world; }
  fs::path dir_;
  Game game_;
};

TEST_F(LandscapeLayout, SplashAndLoadingScreenFitEveryShape) {
  ASSERT_TRUE(RunUntil(w(), 2, [&] { return w().Find("Title") != nullptr; }));
  for (const Shape& s : kShapes) ExpectLaidOut(w(), "SplashCanvas", {"Title", "Subtitle"}, s);
  ASSERT_TRUE(RunUntil(w(), 15, [&] { return Active(w(), "MainMenu"); }));
  PickLanguage(w());
  ASSERT_TRUE(Tap(w(), "PlayButton"));
  ASSERT_TRUE(RunUntil(w(), 10, [&] { return Active(w(), "Garage"); }));
  ASSERT_TRUE(ToDriftLevel(w()));
  ASSERT_TRUE(RunUntil(w(), 10, [&] { return w().Find("loadingsliderTrack") != nullptr; }));
  // Only the slider's name is known here, so the loop climbs to the topmost parent, whose name
  // ExpectLaidOut needs as its root.
  Object* canvas = w().Find("loadingsliderTrack");
  while (canvas->parent()) canvas = canvas->parent();
  const std::string loadingCanvas = canvas->name;
  for (const Shape& s : kShapes) ExpectLaidOut(w(), loadingCanvas, {"loadingsliderTrack"}, s);
}

TEST_F(LandscapeLayout, DrivingHudKeepsScoreBarsAndButtonsApartOnEveryShape) {
  ASSERT_TRUE(RunUntil(w(), 15, [&] { return Active(w(), "MainMenu"); }));
  PickLanguage(w());
  ASSERT_TRUE(Tap(w(), "PlayButton"));
  ASSERT_TRUE(RunUntil(w(), 10, [&] { return Active(w(), "Garage"); }));
  ASSERT_TRUE(ToDriftLevel(w()));
  ASSERT_TRUE(RunUntil(w(), 20, [&] { return Active(w(), "DriftTrack"); }));
  // The canvas may not exist yet when the scene becomes active, so it is tested for null before
  // its active flag is read.
  ASSERT_TRUE(RunUntil(w(), 3, [&] { return w().Find("GameplayCanvas") && w().Find("GameplayCanvas")->activeSelf(); }));
  const std::vector<std::string> hud{"TotalScoreText", "HealthBarTrack",  "FillableNitroTrack", "SteerLeft",
                                     "SteerRight",     "HandbrakeButton", "BrakeButton",        "GasButton",
                                     "NitroButton",    "PauseButton"};
  for (const Shape& s : kShapes) {
    ExpectLaidOut(w(), "GameplayCanvas", hud, s);
    // Without this return, a missing pedal would be dereferenced as null just below.
    if (HasFatalFailure()) return;
    // The pedals are circles on every shape, never stretched ovals.
    for (const char* round : {"GasButton", "BrakeButton", "NitroButton"}) {
      UiRect r = ScreenRect(*Element(w(), "GameplayCanvas", round), s.screen);
      EXPECT_NEAR(r.w, r.h, 0.5f) << s.name << " " << round;
    }
  }
}

}  // namespace
}  // namespace tolvan
