#pragma once
// Where a run stands. Every payout, hit and finish checks it, so a late reward or a
// second crash cannot replay a step that is already over.
namespace tolvan {

enum class RunState {
  Driving,    // the car is the player's (paused or not)
  Wrecked,    // the car is wrecked; the offer or the results follow in 1.8 s
  Offer,      // the second-chance offer is up
  Results,    // the run is paid and its results are shown
  LevelDone,  // a drift level was completed
};

const char* RunStateName(RunState s);

}  // namespace tolvan
