// The garage camera's glides to the mode viewpoints and home, the orbit gate, and the
// fold-out menu.
#include <algorithm>
#include <cmath>

#include "garage/orbit_listener.h"
#include "garage/ui_manager.h"

namespace tolvan {

namespace {

// Normalised linear blend by the shorter way round: q and -q are the same turn, and a
// straight blend between them would pass through zero.
Quat Nlerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return len > 1e-6f ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : b.Normalized();
}

}  // namespace

void UIManager::SetCanRotate(bool on) {
  if (OrbitListener* o = Orbit.get()) o->CanRotate = on;
}

void UIManager::StartMove(bool& flag, bool& opposite, const ObjectRef& target) {
  startTime = static_cast<float>(world().time().time);
  journeyLength =
      CameraObject && target ? Distance(CameraObject->transform().position(), target->transform().position()) : 0.0f;
  // One move at a time: a way home still under way would pull against the new move
  // (they share one start time and length).
  for (bool* f :
       {&isStartLerping, &isStartLerpingReverse, &isStartLerpingCarSettingsMode, &isStartLerpingCarSettingsModeReverse,
        &isStartLerpingRimsSettingsMode, &isStartLerpingRimsSettingsModeReverse})
    *f = false;
  opposite = false;
  flag = true;
  ++moveSerial_;
}

void UIManager::UpdateCameraMoves() {
  Object* cam = CameraObject.get();
  if (!cam) return;
  struct Move {
    bool* flag;
    const ObjectRef* target;
    bool homeward;  // a way back: its flag ends when the camera is home
  };
  const Move moves[] = {{&isStartLerping, &TVCameraPos, false},
                        {&isStartLerpingReverse, &CameraOriginalObject, true},
                        {&isStartLerpingCarSettingsMode, &CarSettingsCameraPos, false},
                        {&isStartLerpingCarSettingsModeReverse, &CameraOriginalObject, true},
                        {&isStartLerpingRimsSettingsMode, &RimsSettingsCameraPos, false},
                        {&isStartLerpingRimsSettingsModeReverse, &CameraOriginalObject, true}};
  const float now = static_cast<float>(world().time().time);
  for (const Move& m : moves) {
    if (!*m.flag || !*m.target) continue;
    // A move with no way to go (or a broken length) is complete at once.
    float t = journeyLength > 1e-6f ? (now - startTime) * CameraLerpingSpeed / journeyLength : 1.0f;
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 1.0f;
    Transform& ct = cam->transform();
    const Transform& tt = (*m.target)->transform();
    Vec3 p = ct.position();
    ct.SetPosition(p + (tt.position() - p) * t);
    ct.SetRotation(Nlerp(ct.rotation(), tt.rotation(), t));
    if (m.homeward && t >= 1) *m.flag = false;
  }
}

void UIManager::OtherButton() {
  if (isReverese) {
    RevereseOtherButtons();
    return;
  }
  if (Animator* a = LeaderboardButtonObject.get()) {
    a->object().SetActive(true);
    a->SetBool("Reverese", false);
    a->SetBool("Normal", true);
  }
  for (auto& line : OtherLines)
    if (Animator* a = line.get()) {
      a->object().SetActive(true);
      a->SetBool("Normal", true);
      a->SetBool("Reverese", false);
    }
  isReverese = true;
}

void UIManager::RevereseOtherButtons() {
  if (isReverese) {
    for (auto& line : OtherLines)
      if (Animator* a = line.get()) {
        a->SetBool("Normal", false);
        a->SetBool("Reverese", true);
      }
    if (Animator* a = LeaderboardButtonObject.get()) {
      a->SetBool("Normal", false);
      a->SetBool("Reverese", true);
    }
    // The fold-in ends the entries' time on screen.
    Invoke(0.3f, [this] { DelayedOff(); });
  }
  isReverese = false;
}

void UIManager::DelayedOff() {
  // A fold-out pressed during the fold-in keeps its entries.
  if (isReverese) return;
  for (auto& line : OtherLines)
    if (line) line->object().SetActive(false);
  if (LeaderboardButtonObject) LeaderboardButtonObject->object().SetActive(false);
}

}  // namespace tolvan
