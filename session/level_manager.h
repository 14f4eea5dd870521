#pragma once
// The drift levels of a gameplay scene. In the drift-level mode ("Mode" 1) only the
// stored level's set-up stays and its intro plays (bars, camera shots, mission banner);
// in the free mode the traffic is switched on instead.
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/handle.h"
#include "platform/runtime/singleton.h"

namespace tolvan {

class World;

// The level a drift run plays: the stored "levelNo" when it names a level, otherwise 0
// (logged). The spawn, the unlock, the reward and "next level" all follow it.
int PlayedLevelIndex(World& w);

class LEVELMANAGER : public Component {
 public:
  // The most recently created one; a reload replaces it.
  static inline InstanceSlot<LEVELMANAGER> instance;
  static constexpr int kLevelCount = 10;

  std::vector<ObjectRef> levels;           // level set-ups, by level index
  std::vector<ObjectRef> SpawnPoints;      // car start pose, by level index
  std::vector<ObjectRef> levelsObjective;  // the objective shown while driving, by level index
  ObjectRef TrafficSystem;
  ObjectRef Trafficspawner;
  ObjectRef uPBar, DownBar;  // the intro's cinematic bars
  ObjectRef DrivingCanvas;   // the on-screen driving controls
  ObjectRef FollowCameraObject;
  ObjectRef MissionObjIMg;            // the mission banner
  std::vector<ObjectRef> MissionObj;  // the mission text, by level index
  ObjectRef SkipIntroButton;          // shown while the intro plays
  float introLimit = 15;              // seconds: the intro ends by then whatever its shots do

  void Awake() override;
  void Start() override;

  void ActivateLevel();
  void finishobjectiveanim();
  void MissionObjANimate();
  // Ends the intro at once (the last shot, the skip control, or the time limit): the
  // bars slide out, the mission banner comes in, the car and its controls come back.
  void EndIntro();
  void SkipIntro() { EndIntro(); }
  void ShowObjective();  // the stored level's entry of levelsObjective
  bool introRunning() const { return introRunning_; }

  // The stored "levelNo" when it names a level; otherwise 0 (logged).
  int LevelIndex() const;

 private:
  bool introRunning_ = false;
};

}  // namespace tolvan
