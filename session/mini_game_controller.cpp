#include "session/mini_game_controller.h"

#include <algorithm>

#include "ads/ad_calls.h"
#include "ads/reward_user.h"
#include "flow/load_scene.h"
#include "platform/input/pedal_button.h"
#include "platform/runtime/audio.h"
#include "platform/runtime/render_components.h"
#include "platform/vehicle/car_controller.h"
#include "profile/audio_switches.h"
#include "profile/player_inventory.h"
#include "profile/profile_keys.h"
#include "profile/quality_setting.h"
#include "session/car_bodies_holder.h"
#include "session/finish_line.h"
#include "session/health_manager.h"
#include "session/level1.h"
#include "session/level_manager.h"
#include "session/object_switch.h"
#include "session/player_car.h"
#include "session/scenes_controller.h"
#include "session/score_manager.h"

namespace tolvan {

const char* RunStateName(RunState s) {
  switch (s) {
    case RunState::Driving:
      return "driving";
    case RunState::Wrecked:
      return "wrecked";
    case RunState::Offer:
      return "offer";
    case RunState::Results:
      return "results";
    case RunState::LevelDone:
      return "level done";
  }
  return "?";
}

namespace {
void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}
}  // namespace

int32_t MiniGameController::CashForScore(int32_t total) { return total > 0 ? total / 100 : 0; }

void MiniGameController::Start() {
  World& w = world();
  w.time().timeScale = 1;
  if (!carController) carController = w.FindObjectOfType<CarController>();
  if (trials.empty())
    for (Object* o : w.FindObjectsWithTag("trials")) trials.emplace_back(o);
  int q = ReadPlain(w.prefs(), keys::kQuality);
  for (int i = 0; i < 3 && size_t(i) < graphicsquality.size(); ++i)
    if (i == q) SetActive(graphicsquality[size_t(i)], true);
  if (AdCalls* ads = AdCalls::instance.get()) {
    RewardReceiver r;
    r.SecondChanceVideoSuccess = [this] { SecondChanceVideoSuccess(); };
    r.DoubleCoinsSuccess = [this] { DoubleCoinsSuccess(); };
    adReceiver_ = ads->AddRewardReceiver(std::move(r));
  }
}

AudioSource* MiniGameController::Music() const {
  Object* m = world().Find("MusicPlayers");
  return m ? m->GetComponent<AudioSource>() : nullptr;
}

Object* MiniGameController::PlayerCar() const {
  if (Object* car = ::tolvan::PlayerCar(world())) return car;
  return carController ? &carController->object() : nullptr;
}

void MiniGameController::SetCarControl(bool on) {
  if (Object* car = PlayerCar())
    if (auto* cc = car->GetComponent<CarController>()) cc->canControl = on;
}

void MiniGameController::Update() {
  const Time& t = world().time();
  CarController* car = carController.get();
  float fill = car ? std::clamp(car->nitroAmount / 100.0f, 0.0f, 1.0f) : 0.0f;
  if (FillableNitro) FillableNitro->fillAmount = fill;

  // The pitch ramps run on real time: slow motion must not stretch them.
  if (AudioSource* m = Music()) {
    if (isSlowMoStart) {
      m->pitch -= 0.5f * t.unscaledDeltaTime;
      if (m->pitch <= 0.4f) {
        isSlowMoStart = false;
        isReturnFromSlowMoStart = true;
      }
    }
    if (isReturnFromSlowMoStart) {
      m->pitch += 0.5f * t.unscaledDeltaTime;
      if (m->pitch >= 1) {
        m->pitch = 1;
        isReturnFromSlowMoStart = false;
      }
    }
  }

  // Trails show while nitro burns with enough left in the tank, from the button or a key.
  bool running = (nitroButton && nitroButton->nitroRunning) || (car && car->nitroRunning());
  bool emit = running && fill >= 0.2f;
  for (const ObjectRef& o : trials)
    if (o)
      if (auto* tr = o->GetComponent<TrailRenderer>()) tr->emitting = emit;
}

void MiniGameController::PlaySlowMoSoundEffect() {
  isSlowMoStart = true;
  Invoke(2.0f, [this] { ReturnMusic(); });
}

void MiniGameController::ReturnMusic() {
  if (AudioSource* m = Music()) m->pitch = 1;
}

void MiniGameController::DisplayPauseMenu() { SetActive(PauseMenu, true); }

void MiniGameController::RemovePauseMenu() {
  SetActive(PauseMenu, false);
  world().time().timeScale = 1;
  paused_ = false;
  SetActive(DrivingControls, state_ == RunState::Driving);
}

void MiniGameController::OnPause() {
  if (AdCalls* ads = AdCalls::instance.get()) ads->ShowInterstitialB();
  // Hiding the controls lets go of any pedal held under the thumb (nitro included).
  SetActive(DrivingControls, false);
  world().time().timeScale = 0;
  world().audio().pause = true;
  paused_ = true;
}

void MiniGameController::OnResume() {
  world().time().timeScale = 1;
  paused_ = false;
  // Sound comes back only if the player's sound switch is on.
  RestoreStoredSound(world());
}

void MiniGameController::GameOver() {
  // One wreck per run: a wrecked car hit again changes nothing.
  if (state_ != RunState::Driving) return;
  state_ = RunState::Wrecked;
  if (Object* car = PlayerCar())
    if (auto* body = car->GetComponentInChildren<CarBodiesHolder>(true)) body->DeformMesh();
  SetCarControl(false);
  // A wrecked car takes no input: its pedals and steering go until a second chance.
  SetActive(DrivingControls, false);
  Invoke(1.8f, [this] { DelayedSaveMeOrResultPopup(); });
}

void MiniGameController::DelayedSaveMeOrResultPopup() {
  if (state_ != RunState::Wrecked) return;
  if (isSecondChanceConsumed) {
    FinalGameOver();
    return;
  }
  world().log().Write("finishgame");
  state_ = RunState::Offer;
  SetActive(SaveMePopup, true);
}

void MiniGameController::SecondChance() {
  if (state_ != RunState::Offer) return;
  isSecondChanceConsumed = true;
  if (HealthManager::Instance) SetActive(HealthManager::Instance->GameOverFlash, false);
  // The offer stays up: a video skipped or missing leaves the player to try again or decline.
  if (AdCalls* ads = AdCalls::instance.get()) ads->RewardVideo("SaveMe");
}

void MiniGameController::SecondChanceVideoSuccess() {
  // Pays only while the offer is up: a payout arriving after the results (or twice)
  // must not bring a paid run back.
  if (state_ != RunState::Offer) {
    world().log().Write(std::string("MiniGameController: second-chance payout ignored while ") + RunStateName(state_));
    return;
  }
  SetActive(SaveMePopup, false);
  if (Object* car = PlayerCar())
    if (auto* body = car->GetComponentInChildren<CarBodiesHolder>(true)) body->SwitchFromDamagedToNormal();
  SetCarControl(true);
  if (HealthManager::Instance) HealthManager::Instance->Respawn();
  if (ScenesController::Instance) SetActive(ScenesController::Instance->GameplayCanvasObject, true);
  state_ = RunState::Driving;
  SetActive(DrivingControls, !paused_);
}

void MiniGameController::FinalGameOver() {
  if (state_ != RunState::Wrecked && state_ != RunState::Offer) return;
  SetActive(SaveMePopup, false);
  SettleRun();
  Invoke(1.0f, [this] { DelayedResultScreenDisplay(); });
  if (AdCalls* ads = AdCalls::instance.get()) ads->ShowInterstitialAThenB();
}

void MiniGameController::SettleRun() {
  state_ = RunState::Results;
  ScoreManager* score = ScoreManager::instance.get();
  if (score) {
    score->EndCounting();
    // The total is paid now: a car still sliding under the results earns nothing more.
    score->Close();
  }
  int32_t total = score ? score->TotalScoreCounter : 0;
  EndingCash = CashForScore(total);
  EndingScore = total;
  SetText(EndingScoreText, std::to_string(EndingScore));
  SetText(EndingCashText, std::to_string(EndingCash));
  if (PlayerInventory* p = PlayerInventory::Instance.get()) {
    // The best score and the run's cash land together; the profile's notice tells the
    // player when they did not, and the best score shown is the one stored.
    if (!p->PayRunResult(EndingScore, EndingCash))
      world().log().Error("MiniGameController: the run's score and cash could not be saved");
    SetText(HScore, std::to_string(p->GetHeighestScore()));
  }
  ValuesReset();
}

void MiniGameController::LeaveFromPause(Leave to) {
  SetActive(PauseMenu, false);
  paused_ = false;
  world().time().timeScale = 1;
  RestoreStoredSound(world());
  ScoreManager* score = ScoreManager::instance.get();
  const bool earned = score && (score->TotalScoreCounter > 0 || score->DriftPending());
  const bool unpaid = state_ == RunState::Driving || state_ == RunState::Wrecked || state_ == RunState::Offer;
  if (unpaid && earned) {
    // The results say what the run paid; their RESTART and GARAGE take it from there.
    SetActive(SaveMePopup, false);
    SetCarControl(false);
    SetActive(DrivingControls, false);
    SettleRun();
    DelayedResultScreenDisplay();
    return;
  }
  if (to == Leave::Restart)
    RestartGame();
  else
    ReturnToGarage();
}

void MiniGameController::ShowPauseSettings() {
  if (MusicImage) MusicImage->picture = MusicIsOn(world()) ? MusicOn : MusicOff;
  if (SoundsImage) SoundsImage->picture = SoundIsOn(world()) ? SoundOn : SoundOff;
  const int q = ReadPlain(world().prefs(), keys::kQuality);
  for (size_t i = 0; i < graphicsquality.size(); ++i) SetActive(graphicsquality[i], int(i) == std::clamp(q, 0, 2));
}

void MiniGameController::ShowSlowMotion(bool on) { SetActive(SlowMotionBanner, on); }

int MiniGameController::LevelStarsFor(int32_t score, int32_t target) {
  const int64_t par = target > 0 ? target : kParWithoutTarget;
  // Doubled on both sides so 1.5x stays in whole numbers.
  const int64_t s2 = int64_t{score} * 2;
  return 1 + (s2 >= par * 3 ? 1 : 0) + (s2 >= par * 4 ? 1 : 0);
}

int32_t MiniGameController::LevelTarget() const {
  // Only the level being played keeps its set-up, so the finish lines left are its own
  // (still hidden until the checkpoints are passed).
  int32_t target = 0;
  for (fINISH* f : world().FindObjectsOfType<fINISH>(/*includeInactive=*/true))
    target = std::max(target, f->PointsRequired());
  // A level whose goal banks points is rated against that goal.
  if (level1* lv = level1::instance.get()) target = std::max(target, lv->goal.points);
  return target;
}

void MiniGameController::ShowLevelScore() {
  ScoreManager* score = ScoreManager::instance.get();
  const int32_t points = score ? score->TotalScoreCounter : 0;
  const int32_t target = LevelTarget();
  bool newBest = false;
  if (PlayerInventory* p = PlayerInventory::Instance.get()) {
    const int before = p->GetHeighestScore();
    // A finished level's score counts for the best as a wrecked run's does; no cash here,
    // the level's own pay brings that.
    if (!p->PayRunResult(points, 0))
      world().log().Error("MiniGameController: the level's best score could not be saved");
    const int best = p->GetHeighestScore();
    newBest = points > before && best == points;
    SetText(LevelBestText, std::to_string(best));
  }
  SetText(LevelScoreText, std::to_string(points));
  // A level that asks for no points has no target to show, only its rating.
  SetText(LevelTargetText, target > 0 ? std::to_string(target) : "-");
  SetActive(NewBestBadge, newBest);
  const int stars = LevelStarsFor(points, target);
  for (size_t i = 0; i < LevelStars.size(); ++i)
    if (LevelStars[i])
      if (Transform* lit = LevelStars[i]->transform().Find("Lit")) lit->object().SetActive(int(i) < stars);
}

void MiniGameController::DelayedResultScreenDisplay() {
  if (HealthManager::Instance) SetActive(HealthManager::Instance->GameOverFlash, false);
  SetActive(ResultScreen, true);
}

void MiniGameController::DoubleCoins() {
  if (state_ != RunState::Results || doubled_) return;
  if (AdCalls* ads = AdCalls::instance.get()) ads->RewardVideo("DOUBLE CASH");
}

void MiniGameController::DoubleCoinsSuccess() {
  if (state_ != RunState::Results || doubled_) return;
  PlayerInventory* p = PlayerInventory::Instance.get();
  // The screen shows doubled cash only once the profile holds it; a failed write leaves
  // the offer up (the profile's notice says why) rather than showing cash never paid.
  if (!p || !p->PayRunCashAgain(EndingCash)) {
    world().log().Error("MiniGameController: the doubled cash could not be saved");
    return;
  }
  doubled_ = true;
  EndingCash = EndingCash > INT32_MAX / 2 ? INT32_MAX : EndingCash * 2;
  SetText(EndingCashText, std::to_string(EndingCash));
  SetActive(DoubleCoinsButton, false);
}

void MiniGameController::ValuesReset() {
  isSecondChanceConsumed = false;
  if (ScoreManager* s = ScoreManager::instance.get()) {
    s->ScoreCounter = 0;
    s->TotalScoreCounter = 0;
    s->ScoreMultiplier = 1;
    SetText(s->ScoreText, "");
    SetText(s->TotalScoreText, "000");
  }
  if (HealthManager::Instance) HealthManager::Instance->Refill();
}

void MiniGameController::LoadThroughLoadingScreen(const std::string& scene) {
  world().time().timeScale = 1;
  RestoreStoredSound(world());
  if (LoadingCanvasObject)
    ShowLoadingScreen(LoadingCanvasObject.get(), scene);
  else
    world().scenes().LoadScene(scene);
}

void MiniGameController::ReturnToMainMenu() { LoadThroughLoadingScreen("Garage"); }
void MiniGameController::ReturnToGarage() { LoadThroughLoadingScreen("Garage"); }

void MiniGameController::RestartGame() {
  Scene* s = world().scenes().GetActiveScene();
  if (s) LoadThroughLoadingScreen(s->name);
}

void MiniGameController::Nextlevel() {
  Prefs& p = world().prefs();
  int next = PlayedLevelIndex(world()) + 1;
  // There is no level after the last: go back to the garage instead of loading nothing.
  if (next > kLastLevel) {
    ReturnToGarage();
    return;
  }
  WritePlain(p, keys::kLevel, next);
  world().time().timeScale = 1;
  if (Scene* s = world().scenes().GetActiveScene()) world().scenes().LoadScene(s->name);
}

void MiniGameController::QualitySettingsManager(int x) {
  x = std::clamp(x, 0, 2);
  tolvan::QualitySettingsManager(world(), x);
  // One marker: the level chosen before loses its own.
  for (size_t i = 0; i < graphicsquality.size(); ++i) SetActive(graphicsquality[i], int(i) == x);
}

void MiniGameController::MusicButtonToggle() {
  bool on = tolvan::MusicButtonToggle(world());
  if (MusicImage) MusicImage->picture = on ? MusicOn : MusicOff;
}

void MiniGameController::ToggleMusic(bool _setMusic) { tolvan::ToggleMusic(world(), _setMusic); }

void MiniGameController::SoundsButtonToggle() {
  bool on = tolvan::SoundsButtonToggle(world());
  // Under the pause menu the game stays silent; resuming applies the new setting.
  if (paused_) world().audio().pause = true;
  if (SoundsImage) SoundsImage->picture = on ? SoundOn : SoundOff;
}

void MiniGameController::ToggleSounds(bool _setSounds) { tolvan::ToggleSounds(world(), _setSounds); }

void MiniGameController::LevelFAiled() {
  if (state_ != RunState::Driving) return;
  if (AdCalls* ads = AdCalls::instance.get()) ads->ShowInterstitialB();
  SetActive(LevelFailed, true);
}

bool MiniGameController::FinishLevel() {
  if (state_ != RunState::Driving) return false;
  state_ = RunState::LevelDone;
  SetActive(LevelFailed, false);
  SetCarControl(false);
  return true;
}

void MiniGameController::LevelRewardManager() {
  if (state_ != RunState::Driving && state_ != RunState::LevelDone) return;
  if (levelPaid_) return;
  state_ = RunState::LevelDone;
  levelPaid_ = true;
  SetActive(LevelFailed, false);
  // The level played, so a stored number that names none pays and unlocks as level 0.
  int n = PlayedLevelIndex(world());
  int32_t reward = 0;
  if (size_t(n) < levelReward.size())
    reward = levelReward[size_t(n)];
  else
    world().log().Error("MiniGameController: no reward for level " + std::to_string(n));
  // A finished level keeps its drift points: the slide still under way is banked, and
  // the total pays as a wreck's would, on top of the reward.
  ScoreManager* score = ScoreManager::instance.get();
  if (score) score->EndCounting();
  EndingScore = score ? score->TotalScoreCounter : 0;
  EndingCash = CashForScore(EndingScore);
  PlayerInventory* p = PlayerInventory::Instance.get();
  // The next level opens, the reward and cash are paid and the best score kept together, or none of it.
  if (p && !p->FinishLevel(n, reward, EndingScore, EndingCash))
    world().log().Error("MiniGameController: the unlock and reward of level " + std::to_string(int64_t{n} + 1) +
                        " could not be saved");
  SetText(levelRewardText, std::to_string(reward));
  SetText(TotalCashText, std::to_string(p ? p->GetCash() : 0));
  SetActive(NextLevelButton, n < kLastLevel);
  SetCarControl(false);
}

}  // namespace tolvan
