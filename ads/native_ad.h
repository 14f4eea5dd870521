#pragma once
// On the object that shows the native ad's icon (it carries an Image): when it starts it
// hands itself to the ad mediation as the icon's place and asks for a native ad. The
// mediation puts the icon on the image, tints it opaque white and shows `AdsText`.
#include "platform/runtime/world.h"

namespace tolvan {

class AdCalls;

class NativeAd : public Component {
 public:
  Ref<AdCalls> _ads;
  ObjectRef AdsText;  // the badge marking the icon as an advertisement

  void Start() override;
};

}  // namespace tolvan
