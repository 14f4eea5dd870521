/*
 * Each control looks up the run's controller when pressed and forwards to it, doing nothing to the
 * run when there is none. Resuming is the one action that also sets the game clock here.
 */
#include "session/pause_menu.h"

#include "platform/runtime/world.h"
#include "session/mini_game_controller.h"

namespace tolvan {

void PauseMenu::OnEnable() {
  if (MiniGameController* mgc = MiniGameController::Instance.get()) mgc->ShowPauseSettings();
}

void PauseMenu::ResumeButton() {
  if (MiniGameController* mgc = MiniGameController::Instance.get()) {
    mgc->RemovePauseMenu();
    // Sound returns as the player's switch has it, not just because the run goes on.
    mgc->OnResume();
  }
  // Outside the null check, so the clock runs again even with no controller, and last, so 1 is the
  // value left whatever the calls above did.
  world().time().timeScale = 1;
}

void PauseMenu::RestartButton() {
  if (MiniGameController* mgc = MiniGameController::Instance.get())
    mgc->LeaveFromPause(MiniGameController::Leave::Restart);
}

void PauseMenu::HomeButton() {
  if (MiniGameController* mgc = MiniGameController::Instance.get())
    mgc->LeaveFromPause(MiniGameController::Leave::Garage);
}

void PauseMenu::MusicButton() {
  if (MiniGameController* mgc = MiniGameController::Instance.get()) mgc->MusicButtonToggle();
}

void PauseMenu::SoundButton() {
  if (MiniGameController* mgc = MiniGameController::Instance.get()) mgc->SoundsButtonToggle();
}

void PauseMenu::QualityButton(int level) {
  if (MiniGameController* mgc = MiniGameController::Instance.get()) mgc->QualitySettingsManager(level);
}

}  // namespace tolvan
