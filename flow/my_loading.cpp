#include "flow/my_loading.h"

namespace tolvan {

void MyLoading::Update() {
  if (!loadingslider) return;
  // Clamped like an engine's image fill: the bar cannot show more than full.
  loadingslider->fillAmount = std::min(1.0f, loadingslider->fillAmount + world().time().deltaTime * 0.5f);
  if (loadingslider->fillAmount >= 1.0f && !oneTime) {
    if (ContinueButton) ContinueButton->SetActive(true);
    oneTime = true;
  }
}

void MyLoading::OnClilckCOntinue() {
  // The rest of the button's work is wired in its scene.
  if (ShowInterstitial) ShowInterstitial();
}

}  // namespace tolvan
