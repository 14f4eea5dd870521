#include "session/level1.h"

#include "platform/runtime/object.h"

namespace tolvan {

void level1::Start() {
  instance = this;
  if (!chkPoints.empty() && chkPoints[0]) chkPoints[0]->SetActive(true);
}

void level1::startANimationCam() {
  if (AnimCam1) AnimCam1->SetActive(true);
}

void level1::ActiveNextPoint() {
  if (x >= 0 && size_t(x) < chkPoints.size() && chkPoints[size_t(x)]) chkPoints[size_t(x)]->SetActive(true);
}

}  // namespace tolvan
