#pragma once
// The first screen: waits 3 s of game time, then loads the next boot scene.
#include "platform/runtime/world.h"

namespace tolvan {

class SplashPanel : public Component {
 public:
  void Start() override { StartRoutine(Run()); }

 private:
  Routine Run() {
    co_await Wait(3.0);
    world().scenes().LoadScene(1, LoadSceneMode::Single);
  }
};

}  // namespace tolvan
