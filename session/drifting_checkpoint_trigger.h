#pragma once
// A checkpoint's trigger volume. Its kind flags, in any combination:
//   lvl1            taken only while drifting; advances the level's sequence
//   lvl2            a collectable: taken on entry, the sequence does not move
//   lvl4, lvl5      taken on entry; advance the sequence
//   LASTcollectable hides `removeableProps` (a gate the collectables open)
#include "platform/runtime/component.h"

namespace tolvan {

class DriftingCheckpointTrigger : public Component {
 public:
  ObjectRef Parent;           // the checkpoint object removed when it is taken
  ObjectRef removeableProps;  // hidden by the last collectable
  bool lvl1 = false, lvl2 = false, lvl4 = false, lvl5 = false, LASTcollectable = false;
  bool chk = false;  // a drift checkpoint was just taken

  void OnTriggerEnter(Object& other) override;
  bool taken() const { return taken_; }

 private:
  Routine ClearChk();
  void Advance();
  void Take();
  bool taken_ = false;  // removed already: later entries (even in the same frame) do nothing
};

}  // namespace tolvan
