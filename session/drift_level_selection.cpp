#include "session/drift_level_selection.h"

#include <algorithm>

#include "platform/runtime/world.h"
#include "session/level_manager.h"

namespace tolvan {

void DriftLevelSelection::Start() {
  world().time().timeScale = 1;
  levelstats();
}

void DriftLevelSelection::levelstats() {
  unlockedlevel = world().prefs().GetInt("unlockedlevel", 0);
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
  w.prefs().SetInt("levelNo", Levelno);
  w.log().Write(std::to_string(Levelno));
  return true;
}

}  // namespace tolvan
