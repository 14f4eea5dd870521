#include "content/run/level_progress.h"

#include <functional>

#include "content/levels/level_texts.h"
#include "content/ui_kit.h"
#include "platform/runtime/world.h"
#include "session/level1.h"
#include "session/level_manager.h"
#include "session/mini_game_controller.h"
#include "session/score_manager.h"

namespace tolvan {

namespace {
constexpr Color kSidewaysGreen{0.35f, 0.95f, 0.45f, 1};
constexpr Color kNotSidewaysRed{1.0f, 0.35f, 0.3f, 1};
}  // namespace

void LevelProgressLine::Update() {
  level1* lv = level1::instance.get();
  // Up while the level is driven: not over the intro's shots, nor over a wreck's panels.
  MiniGameController* run = MiniGameController::Instance.get();
  LEVELMANAGER* lm = LEVELMANAGER::instance.get();
  bool driving = lv && (!run || run->state() == RunState::Driving) && !(lm && lm->introRunning());
  if (plate) plate->SetActive(driving);
  if (!lv) return;
  ScoreManager* sm = ScoreManager::instance.get();
  int32_t total = sm ? PointsSoFar(sm->TotalScoreCounter, sm->ScoreCounter, sm->ScoreMultiplier) : 0;
  if (line) line->text = ProgressText(lv->goal, lv->progress, total);

  if (call) {
    bool up = driving && lv->lastGate != 0 && world().time().unscaledTime - lv->lastGateAt < kCallSeconds;
    call->object().SetActive(up);
    if (up) {
      call->text = Say(lv->lastGate > 0 ? level_progress_text::kSideways : level_progress_text::kNotSideways);
      call->color = lv->lastGate > 0 ? kSidewaysGreen : kNotSidewaysRed;
    }
  }

  if (failedBody && !lv->missing.empty()) {
    std::string text = MissingText(lv->missing);
    size_t h = std::hash<std::string>{}(text);
    if (h != shownMissing_) {
      shownMissing_ = h;
      failedBody->text = text;
      // The panel's own title speaks of points; a level can fail for other things.
      if (failedTitle) failedTitle->text = Say(level_progress_text::kFailed);
    }
  }
}

LevelProgressLine& BuildLevelProgressLine(World& w, Object& hud, MiniGameController& run) {
  Object& holder = w.CreateObject("LevelProgress", &hud);
  auto& p = holder.AddComponent<LevelProgressLine>();
  // Dark, so the line reads over sand, sky and asphalt alike; in the band between the
  // banked total's plate and the drift panel below it.
  Image& plate =
      ui::MakePanel(w, "ProgressPlate", hud, ui::AnchoredAt({0.5f, 1}, 980, 56, 0, -166), {0.04f, 0.05f, 0.07f, 0.72f});
  plate.cornerRadius = 14;
  plate.raycastTarget = false;
  p.plate = plate.object();
  p.line = &ui::MakeLabel(w, "ProgressText", plate.object(), ui::Centered(960, 50), "", 32, ui::palette::kText);
  p.line->bold = true;
  // The gate's call goes under the bars, where nothing else lives while driving: the
  // drift panel holds the centre just when a gate is left sideways.
  p.call = &ui::MakeLabel(w, "GateCall", hud, ui::AnchoredAt({0, 1}, 504, 80, 20, -166), "", 52, kSidewaysGreen);
  p.call->bold = true;
  p.call->object().SetActive(false);
  if (run.LevelFailed) {
    if (Transform* t = run.LevelFailed->transform().Find("Title")) p.failedTitle = t->object().GetComponent<Text>();
    if (Transform* b = run.LevelFailed->transform().Find("Body")) p.failedBody = b->object().GetComponent<Text>();
  }
  return p;
}

}  // namespace tolvan
