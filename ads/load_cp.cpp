/*
 * Fills one promotion card from the cpManager entry at CpID and opens its link on demand. Start
 * hides the image, then uses the entry's picture or fetches it, and fetches the link if absent.
 * Results go into the shared entry, so other readers of it gain them too.
 */
#include "ads/load_cp.h"

#include "ads/cp_manager.h"
#include "ads/custom_open_link.h"
#include "ads/promo_address.h"
#include "platform/analytics/analytics_service.h"

namespace tolvan {

Links* LoadCp::entry() {
  cpManager* m = cpManager::instance.in(world());
  return m ? m->Entry(CpID) : nullptr;
}

void LoadCp::OnDestroy() {
  // Both callbacks capture this, so they must not run after the card is destroyed.
  picture_.Cancel();
  link_.Cancel();
}

void LoadCp::Start() {
  if (Image* img = YourRawImage.get()) img->SetEnabled(false);
  Links* e = entry();
  if (!e) return;
  WebClient* web = world().services().Find<WebClient>();
  if (e->CpTexture) {
    ShowPicture();
  } else if (web) {
    picture_ = web->GetPicture(e->ImageUrl, [this](const WebResponse& r) {
      // The entry is looked up again because the manager or its list may have changed during the
      // wait, leaving the earlier pointer stale.
      Links* e = entry();
      if (!e || !r.ok() || !r.picture) return;  // a card whose picture fails stays hidden
      e->CpTexture = r.picture;
      ShowPicture();
    });
  }
  if (!e->Link && web) {
    link_ = web->GetText(e->TextUrl, [this](const WebResponse& r) {
      Links* e = entry();
      if (!e || !r.ok()) return;
      world().log().Write("LoadCp: link: " + EscapeRemoteText(r.text()));
      if (auto link = CleanPromoLink(r.text(), StoreScheme(world().device().settings))) e->Link = *link;
    });
  }
}

void LoadCp::ShowPicture() {
  Links* e = entry();
  Image* img = YourRawImage.get();
  if (!e || !img) return;
  img->picture = e->CpTexture;
  img->SetEnabled(true);
  if (auto* button = img->object().GetComponent<Button>()) button->interactable = true;
  if (Transform& t = img->object().transform(); t.childCount() > 0) t.GetChild(0).object().SetActive(true);
}

void LoadCp::OpenLink() {
  Links* e = entry();
  if (!e || !e->Link) return;  // an absent address is not handed to the operating system
  const std::string shown = EscapeRemoteText(*e->Link);
  world().log().Write("link is " + shown);
  // The click is reported only when the address was really handed over; a refused one ends here.
  if (!OpenPromoAddress(world(), *e->Link)) return;
  if (AnalyticsService* a = AnalyticsService::Instance.in(world())) a->Report(shown);
}

}  // namespace tolvan
