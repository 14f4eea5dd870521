/*
 * Start brings up the loading screen, then runs two separate timed routines, so an unset loading
 * screen or ads object holds up neither the direct load nor the other.
 */
#include "flow/go_to_main_menu.h"

#include "flow/load_scene.h"

namespace tolvan {

void GoToMainMenu::Start() {
  LoadMainMEnu();
  StartRoutine(ShowAds());
}

void GoToMainMenu::LoadMainMEnu() {
  ShowLoadingScreen(LoadingScreen.get(), "MainMenu");
  StartRoutine(FallbackLoad());
}

Routine GoToMainMenu::FallbackLoad() {
  co_await Wait(3.0);
  world().scenes().LoadSceneAsync("MainMenu", LoadSceneMode::Single);
}

Routine GoToMainMenu::ShowAds() {
  co_await Wait(3.0);
  if (Ads) Ads->SetActive(true);
}

}  // namespace tolvan
