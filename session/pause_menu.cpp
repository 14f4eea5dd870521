#include "session/pause_menu.h"

#include "platform/runtime/world.h"
#include "session/mini_game_controller.h"

namespace tolvan {

void PauseMenu::ResumeButton() {
  if (MiniGameController* mgc = MiniGameController::Instance.get()) {
    mgc->RemovePauseMenu();
    // Sound returns as the player's switch has it, not just because the run goes on.
    mgc->OnResume();
  }
  world().time().timeScale = 1;
}

void PauseMenu::HomeButton() {
  if (MiniGameController* mgc = MiniGameController::Instance.get()) mgc->ReturnToMainMenu();
}

}  // namespace tolvan
