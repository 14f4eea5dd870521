#include "content/run/run_panels.h"

#include "content/game_scenes.h"
#include "content/look/effects.h"
#include "content/menu/menu_icons.h"
#include "content/run/intro_dialog.h"
#include "content/run/run_texts.h"
#include "content/run/star_icon.h"
#include "content/ui_kit.h"
#include "platform/runtime/animator.h"
#include "platform/runtime/pointer.h"
#include "platform/runtime/render_components.h"
#include "session/health_manager.h"
#include "session/level_intro.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/pause_menu.h"

namespace tolvan {

using namespace ui;

namespace {

constexpr Color kShade{0.02f, 0.03f, 0.05f, 0.72f};

// A modal panel: a dimmed screen with a card in the middle; the card is returned.
Object& Modal(World& w, Object& canvas, const std::string& name, float width, float height) {
  Image& dim = MakePanel(w, name, canvas, Fill(), kShade);
  dim.cornerRadius = 0;
  Image& card = MakePanel(w, "Card", dim.object(), Centered(width, height));
  card.cornerRadius = 28;
  dim.object().SetActive(false);
  return card.object();
}

Text& Title(World& w, Object& card, const Words& words, float y, Color c = palette::kAccent) {
  Text& t = MakeLabel(w, "Title", card, AnchoredAt({0.5f, 1}, 900, 110, 0, y), Say(words), 76, c);
  t.bold = true;
  return t;
}

// Rows read from the right in a right-to-left language: a row's first entry stands there.
float Side(float x) { return SaysArabic() ? -x : x; }

// A caption with its value below it; `x` as a left-to-right row has it.
Text& Figure(World& w, Object& card, const std::string& name, const Words& caption, float x, float y) {
  x = Side(x);
  MakeLabel(w, name + "Caption", card, Centered(420, 50, x, y + 50), Say(caption), 34, palette::kMuted);
  Text& v = MakeLabel(w, name, card, Centered(420, 80, x, y - 10), "0", 64, palette::kText);
  v.bold = true;
  return v;
}

Button& Action(World& w, Object& card, const std::string& name, const Words& label, float x, float y,
               std::function<void()> fn, Color c = palette::kAccent, float width = 340) {
  x = Side(x);
  return MakeButton(w, name, card, AnchoredAt({0.5f, 0}, width, 100, x, y), Say(label), std::move(fn), c);
}

// Esc and the phone's back key press this control while its panel is up.
void BackKey(Button& b, int priority = 1) { b.object().AddComponent<BackKeyControl>().priority = priority; }

constexpr Color kGold{1.0f, 0.80f, 0.22f, 1};
constexpr Color kUnlitStar{1, 1, 1, 0.16f};
constexpr Color kQualityDark{0.16f, 0.18f, 0.24f, 1};

// A banner that goes by itself after `seconds` of game time each time it is shown, so
// it never stays over the road once read (a pause holds it, as it holds the game).
class ShownFor : public Component {
 public:
  double seconds = 5;
  void OnEnable() override { StartRoutine(Run()); }

 private:
  Routine Run() {
    co_await Wait(seconds);
    object().SetActive(false);
  }
};

// Fills in the level-complete dialog's score, target, best and stars as it opens.
class LevelScoreOnOpen : public Component {
 public:
  void OnEnable() override {
    if (MiniGameController* mgc = MiniGameController::Instance.get()) mgc->ShowLevelScore();
  }
};

}  // namespace

RunPanels BuildRunPanels(World& w, MiniGameController& run, HealthManager& health, LEVELMANAGER& levels) {
  RunPanels out;
  Object& canvas = MakeCanvas(w, "RunCanvas", 5);
  out.canvas = &canvas;
  Ref<MiniGameController> mgc(&run);
  auto call = [mgc](void (MiniGameController::*op)()) {
    return [mgc, op] {
      if (MiniGameController* c = mgc.get()) (c->*op)();
    };
  };

  // The red flash over a wreck.
  Image& flash = MakePanel(w, "GameOverFlash", canvas, Fill(), {0.85f, 0.08f, 0.05f, 0.28f});
  flash.cornerRadius = 0;
  flash.raycastTarget = false;
  flash.object().SetActive(false);
  health.GameOverFlash = flash.object();

  // Intro: cinematic bars with the dialog in the bottom one, the skip control and the
  // mission banner.
  for (const char* bar : {"uPBar", "DownBar"}) {
    bool top = bar[0] == 'u';
    // Edge to edge on screens wider than the reference, as cinema bars are.
    const float y = top ? 1.0f : 0.0f;
    Image& b = MakePanel(w, bar, canvas, {{0, y}, {1, y}, {0, 0}, {0, 190}, {0.5f, y}}, {0, 0, 0, 1});
    b.cornerRadius = 0;
    b.raycastTarget = false;
    b.object().AddComponent<Animator>();
    b.object().SetActive(false);
    (top ? levels.uPBar : levels.DownBar) = b.object();
  }
  BuildIntroDialog(w, *levels.DownBar);
  Ref<LEVELMANAGER> lm(&levels);
  Button& skip = MakeButton(
      w, "SkipIntroButton", canvas, AnchoredAt({1, 0}, 220, 80, -40, 25), Say(hud_text::kSkipIntro),
      [lm] {
        if (lm) lm->SkipIntro();
      },
      palette::kMuted);
  skip.object().AddComponent<BackKeyControl>();
  skip.object().SetActive(false);
  levels.SkipIntroButton = skip.object();
  Image& banner = MakePanel(w, "MissionObjIMg", canvas, AnchoredAt({0.5f, 1}, 1100, 170, 0, -230));
  banner.object().AddComponent<Animator>();
  banner.object().AddComponent<DestroyMissionObj>();
  MakeLabel(w, "Caption", banner.object(), AnchoredAt({0.5f, 1}, 1000, 50, 0, -12), Say(level_text::kMission), 34,
            palette::kAccent)
      .bold = true;
  banner.object().SetActive(false);
  levels.MissionObjIMg = banner.object();

  // The slow-motion shot's caption, low over the picture like a subtitle: the drift
  // panel it multiplies holds the band under the score. Under the modal panels, which
  // come later.
  Image& slow = MakePanel(w, "SlowMotionBanner", canvas, AnchoredAt({0.5f, 0}, 680, 110, 0, 250), kShade);
  slow.raycastTarget = false;
  Text& slowText =
      MakeLabel(w, "Text", slow.object(), Fill(), Say(slow_motion_text::kSlowMotion), 72, palette::kAccent);
  slowText.bold = true;
  slowText.raycastTarget = false;
  slow.object().SetActive(false);
  run.SlowMotionBanner = slow.object();

  // Pause: the run's way out and back, and the settings a player reaches for mid-run.
  Object& pause = Modal(w, canvas, "PauseMenu", 1100, 800);
  auto& pm = pause.parent()->AddComponent<PauseMenu>();
  Ref<PauseMenu> pmr(&pm);
  Title(w, pause, pause_text::kTitle, -40, palette::kText);
  auto onPause = [pmr](void (PauseMenu::*op)()) {
    return [pmr, op] {
      if (PauseMenu* p = pmr.get()) (p->*op)();
    };
  };
  run.MusicOn = MusicIcon(true);
  run.MusicOff = MusicIcon(false);
  run.SoundOn = SpeakerIcon(true);
  run.SoundOff = SpeakerIcon(false);
  struct Switch {
    const char* name;
    const Words& caption;
    float x;
    void (PauseMenu::*op)();
    PictureRef picture;
  };
  for (const Switch& sw : {Switch{"MusicImage", pause_text::kMusic, -250, &PauseMenu::MusicButton, run.MusicOn},
                           Switch{"SoundsImage", pause_text::kSound, 250, &PauseMenu::SoundButton, run.SoundOn}}) {
    MakeLabel(w, std::string(sw.name) + "Caption", pause, Centered(360, 50, Side(sw.x), 170), Say(sw.caption), 36,
              palette::kMuted);
    Image& icon = MakePanel(w, sw.name, pause, Centered(104, 104, Side(sw.x), 90), palette::kText);
    icon.picture = sw.picture;
    icon.cornerRadius = 0;
    icon.object().AddComponent<Button>().AddListener(onPause(sw.op));
    (sw.op == &PauseMenu::MusicButton ? run.MusicImage : run.SoundsImage) = &icon;
  }
  MakeLabel(w, "QualityCaption", pause, Centered(700, 50, 0, -20), Say(pause_text::kQuality), 36, palette::kMuted);
  run.graphicsquality.clear();
  for (int i = 0; i < 3; ++i) {
    const float x = Side(float(i - 1) * 300);
    // The chosen level stands out by a bright frame behind its button.
    Image& marker =
        MakePanel(w, "qualityselected" + std::to_string(i), pause, Centered(292, 96, x, -100), palette::kAccent);
    marker.object().SetActive(false);
    run.graphicsquality.emplace_back(marker.object());
    Button& level = MakeButton(
        w, "PauseQuality" + std::to_string(i), pause, Centered(280, 84, x, -100), Say(pause_text::kQualityLevels[i]),
        [pmr, i] {
          if (PauseMenu* p = pmr.get()) p->QualityButton(i);
        },
        kQualityDark);
    for (Text* t : level.object().GetComponentsInChildren<Text>(true)) t->color = palette::kText;
  }
  BackKey(Action(w, pause, "ResumeButton", pause_text::kResume, -340, 50, onPause(&PauseMenu::ResumeButton),
                 palette::kAccent, 300));
  Action(w, pause, "PauseRestartButton", pause_text::kRestart, 0, 50, onPause(&PauseMenu::RestartButton),
         palette::kTeal, 300);
  Action(w, pause, "HomeButton", pause_text::kHome, 340, 50, onPause(&PauseMenu::HomeButton), palette::kMuted, 300);
  run.PauseMenu = *pause.parent();

  // The second-chance offer.
  Object& offer = Modal(w, canvas, "SaveMePopup", 1000, 560);
  Title(w, offer, offer_text::kTitle, -40, palette::kAccent);
  MakeLabel(w, "Body", offer, Centered(880, 120, 0, 40), Say(offer_text::kBody), 40, palette::kText);
  Action(w, offer, "SecondChance", offer_text::kAccept, -200, 60, call(&MiniGameController::SecondChance),
         palette::kTeal);
  BackKey(Action(w, offer, "FinalGameOver", offer_text::kDecline, 200, 60, call(&MiniGameController::FinalGameOver),
                 palette::kMuted));
  run.SaveMePopup = *offer.parent();

  // Results.
  Object& results = Modal(w, canvas, "ResultScreen", 1200, 720);
  Title(w, results, results_text::kTitle, -40, palette::kText);
  run.EndingScoreText = &Figure(w, results, "EndingScoreText", results_text::kScore, -380, 120);
  run.EndingCashText = &Figure(w, results, "EndingCashText", results_text::kCash, 0, 120);
  run.HScore = &Figure(w, results, "HScore", results_text::kBest, 380, 120);
  Button& dbl = Action(w, results, "DoubleCoinsButton", results_text::kDouble, 0, 190,
                       call(&MiniGameController::DoubleCoins), palette::kTeal, 460);
  run.DoubleCoinsButton = dbl.object();
  Action(w, results, "RestartGame", results_text::kRestart, -210, 60, call(&MiniGameController::RestartGame));
  BackKey(Action(w, results, "ReturnToGarage", results_text::kGarage, 210, 60,
                 call(&MiniGameController::ReturnToGarage), palette::kMuted));
  run.ResultScreen = *results.parent();

  // A finish line crossed without enough points: a banner, the car drives on.
  Image& failed = MakePanel(w, "LevelFailed", canvas, AnchoredAt({0.5f, 1}, 1100, 300, 0, -250));
  MakeLabel(w, "Title", failed.object(), AnchoredAt({0.5f, 1}, 1000, 80, 0, -20), Say(level_text::kFailed), 56,
            palette::kAccent)
      .bold = true;
  MakeLabel(w, "Body", failed.object(), AnchoredAt({0.5f, 1}, 1000, 60, 0, -100), Say(level_text::kFailedBody), 36,
            palette::kText);
  ObjectRef failedRef(failed.object());
  MakeButton(
      w, "KeepDriving", failed.object(), AnchoredAt({0.5f, 0}, 320, 80, Side(-340), 20), Say(level_text::kKeepDriving),
      [failedRef] {
        if (failedRef) failedRef->SetActive(false);
      },
      palette::kTeal);
  MakeButton(w, "RestartGame", failed.object(), AnchoredAt({0.5f, 0}, 320, 80, 0, 20), Say(level_text::kRestart),
             call(&MiniGameController::RestartGame));
  MakeButton(w, "ReturnToGarage", failed.object(), AnchoredAt({0.5f, 0}, 320, 80, Side(340), 20),
             Say(level_text::kGarage), call(&MiniGameController::ReturnToGarage), palette::kMuted);
  failed.object().AddComponent<ShownFor>().seconds = 6;
  failed.object().SetActive(false);
  run.LevelFailed = failed.object();

  // Level complete: the stars, the run's score against the level's target and the best,
  // then what it paid.
  Object& done = Modal(w, canvas, "levelCOmpleteDialogue", 1200, 860);
  done.parent()->AddComponent<LevelScoreOnOpen>();
  Title(w, done, level_text::kComplete, -40, palette::kTeal);
  run.LevelStars.clear();
  for (int i = 0; i < 3; ++i) {
    // The middle star stands a little higher and larger, as rating stars often do.
    const float size = i == 1 ? 130.0f : 110.0f;
    Image& slot = MakePanel(w, "Star" + std::to_string(i + 1), done,
                            Centered(size, size, float(i - 1) * 150, i == 1 ? 205 : 190));
    slot.picture = StarIcon();
    slot.color = kUnlitStar;
    slot.cornerRadius = 0;
    Image& lit = MakePanel(w, "Lit", slot.object(), Fill(), kGold);
    lit.picture = StarIcon();
    lit.cornerRadius = 0;
    lit.object().SetActive(false);
    run.LevelStars.emplace_back(slot.object());
  }
  run.LevelScoreText = &Figure(w, done, "LevelScoreText", level_text::kScore, -380, 50);
  run.LevelTargetText = &Figure(w, done, "LevelTargetText", level_text::kTarget, 0, 50);
  run.LevelBestText = &Figure(w, done, "LevelBestText", level_text::kBest, 380, 50);
  Text& newBest =
      MakeLabel(w, "NewBest", done, Centered(420, 44, Side(380), -40), Say(level_text::kNewBest), 32, kGold);
  newBest.bold = true;
  newBest.object().SetActive(false);
  run.NewBestBadge = newBest.object();
  run.levelRewardText = &Figure(w, done, "levelRewardText", level_text::kReward, -260, -150);
  run.TotalCashText = &Figure(w, done, "TotalCashText", level_text::kTotalCash, 260, -150);
  Button& next =
      Action(w, done, "Nextlevel", level_text::kNext, -210, 50, call(&MiniGameController::Nextlevel), palette::kTeal);
  run.NextLevelButton = next.object();
  BackKey(Action(w, done, "ReturnToGarage", level_text::kGarage, 210, 50, call(&MiniGameController::ReturnToGarage),
                 palette::kMuted));
  out.levelComplete = done.parent();

  run.LoadingCanvasObject = AddLoadingScreen(w, canvas);
  return out;
}

}  // namespace tolvan
