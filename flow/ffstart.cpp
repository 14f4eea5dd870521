/*
 * Moves the marker in two phases chosen by flags: InitFF starts the approach and schedules the
 * return, and Update applies whichever phase is on.
 */
#include "flow/ffstart.h"

#include <algorithm>

#include "platform/runtime/world.h"

namespace tolvan {

void FFStart::InitFF() {
  startLerping = true;
  startTime = static_cast<float>(world().time().unscaledTime);
  journeyLength = FFPos && DefaultPos ? Distance(FFPos->transform().position(), DefaultPos->transform().position()) : 0;
  Invoke(2.0f, [this] { ReturnDefaultCOM(); });
}

void FFStart::ReturnDefaultCOM() {
  startReturnLerping = true;
  startLerping = false;
}

void FFStart::Update() {
  if (!COM || !FFPos || !DefaultPos) return;
  Transform& marker = COM->transform();
  const Time& t = world().time();
  // Each frame covers part of the remaining gap, 4% at 0.02 s, so the approach slows as it nears.
  if (startLerping)
    marker.SetPosition(
        Lerp(marker.position(), FFPos->transform().position(), std::clamp(2.0f * t.deltaTime, 0.0f, 1.0f)));
  if (startReturnLerping) {
    // Both spots in one place leave nothing to glide: the marker is simply home.
    float fraction = 1;
    // With speed 0.2 and a journey of 2, this reaches 1 ten seconds after startTime.
    if (journeyLength > 0)
      fraction = std::clamp((static_cast<float>(t.unscaledTime) - startTime) * speed / journeyLength, 0.0f, 1.0f);
    marker.SetPosition(Lerp(FFPos->transform().position(), DefaultPos->transform().position(), fraction));
  }
}

}  // namespace tolvan
