// Going to the television and back.
#include "garage/ui_manager.h"

namespace tolvan {

void UIManager::PlaySelectButton() {
  // The move starts like the other viewpoints' moves: measured from here, its flag set.
  SetCanRotate(false);
  SetMainControls(false);
  StartMove(isStartLerping, isStartLerpingReverse, TVCameraPos);
  Invoke(1.0f, [this] { TvUIDisplayOn(); });
}

void UIManager::TvUIDisplayOn() {
  // Only while the camera is still headed for the screen (not already back out).
  if (!isStartLerping) return;
  for (auto& o : TVUI)
    if (o) o->SetActive(true);
}

void UIManager::TvUIDisplayOff() {
  for (auto& o : TVUI)
    if (o) o->SetActive(false);
}

void UIManager::ReturnFromTVToSelection() {
  TvUIDisplayOff();
  Invoke(1.0f, [this] { BaseUIDisplayOn(); });
  StartMove(isStartLerpingReverse, isStartLerping, CameraOriginalObject);
}

void UIManager::BaseUIDisplayOn() {
  uint32_t move = moveSerial_;
  Invoke(1.1f, [this, move] { ReturnNormalLerping(move); });
  SetCanRotate(true);
  if (BaseUI) BaseUI->SetActive(true);
  if (WorldCanvasObject) WorldCanvasObject->SetActive(true);
}

// The way back's flag is cleared when the camera is home, not on a timer; and a move
// to the screen started since is left to run.
void UIManager::ReturnNormalLerping(uint32_t move) {
  if (move == moveSerial_) isStartLerping = false;
}

}  // namespace tolvan
