#pragma once
// The pieces of a drift level's intro: camera shots that hand over one to the next,
// the mission banner that slides in and out, and the objective shown while driving.
#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"

namespace tolvan {

// One intro camera shot: while active it glides from its own pose by `move` (metres,
// in its own axes) for `duration` seconds, then hands over to the next shot (an
// activeNextCam beside it) or, as the last shot, ends the intro.
class IntroShot : public Component {
 public:
  float duration = 2.5f;
  Vec3 move{0, 0, 3};
  void OnEnable() override;

 private:
  Routine Run();
  Pose from_;
  bool hasFrom_ = false;
};

class activeNextCam : public Component {
 public:
  ObjectRef NextCam;
  // The next shot comes on and this one goes.
  void ActiveNextCam();
};

// On the mission banner: it stays 4.5 s, slides out, and is gone 2.5 s later.
class DestroyMissionObj : public Component {
 public:
  void Start() override;

 private:
  Routine Run();
};

// On what belongs to the intro alone (its dialog bar): it goes as the intro ends, by
// the last shot, the skip control or the time limit, so none of it stays over the
// driving controls that come back then.
class IntroOnly : public Component {
 public:
  void Update() override;
};

class LevelObjectiveActivator : public Component {
 public:
  // Shows the stored level's objective (the level manager's list).
  void ActivatePlayerObjective();
};

}  // namespace tolvan
