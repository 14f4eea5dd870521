/*
 * Start restores normal time and has levelstats read the stored progress and open the icons and
 * buttons. onLevelSelect checks against that same reading, so levelstats must run first.
 */
#include "session/drift_level_selection.h"

#include <algorithm>

#include "platform/runtime/world.h"
#include "profile/profile_keys.h"
#include "session/level_manager.h"

namespace tolvan {

void DriftLevelSelection::Start() {
  world().time().timeScale = 1;
  levelstats();
}

void DriftLevelSelection::levelstats() {
  unlockedlevel = ReadPlain(world().prefs(), keys::kUnlockedLevel);
  // Capped by the longer list: a stored 12 with 10 buttons and 8 icons gives 9. Two empty lists
  // give -1, and the loop does not run.
  int last = std::min<int64_t>(int64_t(unlockedlevel), int64_t(std::max(LockImage.size(), levels.size())) - 1);
  for (int i = 0; i <= last; ++i) {
    if (size_t(i) < LockImage.size() && LockImage[size_t(i)]) LockImage[size_t(i)]->SetActive(false);
    if (size_t(i) < levels.size() && levels[size_t(i)]) levels[size_t(i)]->interactable = true;
  }
}

bool DriftLevelSelection::onLevelSelect(int32_t Levelno) {
  World& w = world();
  if (unlockedlevel < Levelno || Levelno < 0 || Levelno >= LEVELMANAGER::kLevelCount) {
    w.log().Write("else");
    return false;
  }
  WritePlain(w.prefs(), keys::kLevel, Levelno);
  w.log().Write(std::to_string(Levelno));
  return true;
}

}  // namespace tolvan
