#include "content/ads/ad_screens.h"

#include <cmath>
#include <string>

#include "ads/disable_ad_ui.h"
#include "content/ui_kit.h"
#include "platform/adnet/ad_consent.h"
#include "platform/adnet/ad_creatives.h"
#include "platform/adnet/ad_networks.h"
#include "platform/adnet/house_creatives.h"
#include "platform/runtime/ui_layout.h"
#include "platform/web/web_client.h"

namespace tolvan {

using namespace ui;

namespace {

constexpr int kAdSortingOrder = 900;  // above every screen, under nothing
const ScreenInfo kReference{1920, 1080};

Text* TextOf(const ObjectRef& r) {
  Object* o = r.get();
  return o ? o->GetComponent<Text>() : nullptr;
}

}  // namespace

void DrawnAdScreen::Present(const AdShowing& ad, std::function<void(bool)> closed) {
  World& w = world_;
  const bool rewarded = ad.format == AdFormat::kRewarded;
  Object& canvas = MakeCanvas(w, "AdScreenCanvas", kAdSortingOrder);
  w.DontDestroyOnLoad(canvas);  // a scene change under the ad must not cut it off unreported
  Image& shade = MakePanel(w, "AdScreen", canvas, Fill(), {0, 0, 0, 0.94f});
  shade.cornerRadius = 0;
  Object& s = shade.object();
  Image& creative = MakePanel(w, "AdCreative", s, Centered(1280, 720, 0, -20), {1, 1, 1, 1});
  const CreativeKind kind = rewarded ? CreativeKind::kRewarded : CreativeKind::kInterstitial;
  AdNetworks* nets = AdNetworks::Instance.in(w);
  creative.picture = nets ? nets->Creative(kind) : HouseCreative(kind);
  creative.cornerRadius = 12;
  MakeLabel(w, "AdTitle", creative.object(), Centered(1200, 120, 0, 60), "TOLVAN RACER", 110, palette::kInk).bold =
      true;
  MakeLabel(w, "AdLine", creative.object(), Centered(1200, 70, 0, -60), "drift  •  tune  •  repeat", 52, palette::kInk);
  MakeLabel(w, "AdBadge", s, AnchoredAt({0, 1}, 300, 60, 190, -50), "AD  •  إعلان", 36, palette::kMuted);

  auto& panel = s.AddComponent<AdScreenPanel>();
  panel.Seconds = ad.seconds;
  panel.Rewarded = rewarded;
  panel.CloseAfter = rewarded || ad.skippable ? (rewarded ? 0.0 : kInterstitialCloseAfter) : ad.seconds;
  panel.Closed = std::move(closed);
  if (rewarded) {
    panel.Countdown = ObjectRef(
        &MakeLabel(w, "AdCountdown", s, AnchoredAt({0.5f, 1}, 900, 70, 0, -60), "", 48, palette::kAccent).object());
    panel.CountdownArabic =
        ObjectRef(&MakeLabel(w, "AdCountdownArabic", s, AnchoredAt({0.5f, 0}, 900, 70, 0, 60), "", 44, palette::kAccent)
                       .object());
  }
  Ref<AdScreenPanel> ref(&panel);
  Button& close = MakeButton(w, "AdCloseButton", s, AnchoredAt({1, 1}, 110, 110, -80, -80), "X", [ref] {
    if (auto* p = ref.get()) p->OnClickClose();
  });
  close.object().GetComponent<Image>()->cornerRadius = 55;
  close.object().SetActive(panel.CloseAfter <= 0);
  panel.CloseButton = ObjectRef(&close.object());
  panel.Update();  // the countdown's first text, before the first frame draws it
}

void AdScreenPanel::Update() {
  if (done_) return;
  elapsed_ += world().time().unscaledDeltaTime;
  if (Object* c = CloseButton.get(); c && !c->activeSelf() && elapsed_ >= CloseAfter) c->SetActive(true);
  if (!Rewarded) return;
  int left = static_cast<int>(std::ceil(std::max(0.0, Seconds - elapsed_)));
  if (Text* t = TextOf(Countdown))
    t->text = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned: close the video";
  if (Text* t = TextOf(CountdownArabic))
    t->text = left > 0 ? "المكافأة بعد " + std::to_string(left) + " ث" : "حصلت على المكافأة: أغلق الفيديو";
}

void AdScreenPanel::OnClickClose() {
  if (done_) return;
  done_ = true;
  // Watched to its end only once its time has run: a rewarded video closed before pays nothing.
  const bool watched = elapsed_ + 1e-6 >= Seconds;
  auto closed = std::move(Closed);
  Object* root = &object();
  while (root->transform().parent()) root = &root->transform().parent()->object();
  world().Destroy(*root);
  if (closed) closed(watched);
}

void AdBannerView::Awake() { world().DontDestroyOnLoad(object()); }

void AdBannerView::Update() {
  AdNetworks* nets = AdNetworks::Instance.in(world());
  std::vector<std::shared_ptr<AdNetworkA::BannerView>> banners;
  if (nets && nets->a()) banners = nets->a()->bannersOnScreen();
  while (slots_.size() < banners.size()) {
    Image& img =
        MakePanel(world(), "AdBanner" + std::to_string(slots_.size() + 1), object(), Centered(640, 100), {1, 1, 1, 1});
    img.picture = nets->Creative(CreativeKind::kBanner);
    img.cornerRadius = 0;
    MakeLabel(world(), "Text", img.object(), Fill(), "TOLVAN RACER  •  AD", 40, palette::kInk).bold = true;
    slots_.push_back(ObjectRef(&img.object()));
  }
  // The controls of every other screen, in reference pixels, that a banner must not cover.
  std::vector<UiRect> controls;
  for (Canvas* c : CanvasesInDrawOrder(world())) {
    if (&c->object() == &object() || c->sortingOrder >= kAdSortingOrder) continue;
    ForEachElement(*c, kReference, [&](const UiElement& e) {
      // A surface as big as half the screen (the garage's drag-to-turn area) is not a
      // control a banner could cover: kept clear of, it would leave a banner nowhere.
      const bool surface = e.rect.w * e.rect.h > 0.5f * 1920 * 1080;
      if (!surface && (e.object->GetComponent<Button>() || e.object->GetComponent<Selectable>()))
        controls.push_back(e.rect);
    });
  }
  auto overlaps = [&controls](const UiRect& r) {
    for (const UiRect& c : controls)
      if (r.x < c.x + c.w && c.x < r.x + r.w && r.y < c.y + c.h && c.y < r.y + r.h) return true;
    return false;
  };
  for (size_t i = 0; i < slots_.size(); ++i) {
    Object* o = slots_[i].get();
    if (!o) continue;
    if (i >= banners.size()) {
      o->SetActive(false);
      continue;
    }
    const auto& b = *banners[i];
    const bool smart = b.size() == AdNetworkA::AdSize::kSmartBanner;
    using P = AdNetworkA::AdPosition;
    float ax = 0.5f, ay = 0;
    switch (b.position()) {
      case P::kTop:
        ay = 1;
        break;
      case P::kBottom:
        ay = 0;
        break;
      case P::kTopLeft:
        ax = 0, ay = 1;
        break;
      case P::kTopRight:
        ax = 1, ay = 1;
        break;
      case P::kBottomLeft:
        ax = 0, ay = 0;
        break;
      case P::kBottomRight:
        ax = 1, ay = 0;
        break;
      case P::kCenter:
        ay = 0.5f;
        break;
    }
    auto place = [&](float anchorY) {
      auto* rt = o->GetComponent<RectTransform>();
      const float w = smart ? 1920.0f : 640.0f, h = 100;
      if (smart) ax = 0.5f;
      rt->anchorMin = rt->anchorMax = {ax, anchorY};
      rt->pivot = {ax, anchorY};
      rt->sizeDelta = {w, h};
      rt->anchoredPosition = {0, 0};
      return LayoutRect(*o, kReference);
    };
    o->SetActive(true);
    if (!overlaps(place(ay)) || (ay != 0.5f && !overlaps(place(1 - ay)))) continue;
    o->SetActive(false);  // nowhere clear of the controls: not drawn this frame
  }
}

void AddAdObjects(World& w) {
  w.CreateObject("AdConsent").AddComponent<AdConsent>();
  Object& nets = w.CreateObject("AdNetworks");
  nets.SetActive(false);
  auto& networks = nets.AddComponent<AdNetworks>();
  networks.Screen = std::make_shared<DrawnAdScreen>(w);
  nets.SetActive(true);
  // The publisher's own pictures, when the settings name an ad server and the game has a
  // web client; the house set otherwise and until they arrive.
  auto server = w.device().settings.find("adServerAddress");
  if (WebClient* web = w.services().Find<WebClient>(); web && server != w.device().settings.end())
    networks.SetCreatives(
        std::make_shared<AdCreatives>(*web, server->second, [&w](const std::string& line) { w.log().Write(line); }));
  Object& banners = MakeCanvas(w, "AdBannerCanvas", kAdSortingOrder - 1);
  banners.AddComponent<AdBannerView>();
  // "No video available", shown for a moment when a rewarded request finds none ready. The
  // language may not be chosen yet when it first shows, so it says it in both.
  Image& note = MakePanel(w, "NoVideoOverlay", banners, AnchoredAt({0.5f, 0.5f}, 900, 150, 0, 0), palette::kPanel);
  note.cornerRadius = 24;
  MakeLabel(w, "Text", note.object(), Centered(880, 60, 0, 32), "لا يوجد فيديو متاح الآن", 44).bold = true;
  MakeLabel(w, "TextEn", note.object(), Centered(880, 56, 0, -34), "No video available right now", 40, palette::kMuted);
  note.object().SetActive(false);
  note.object().AddComponent<DisableAdUi>();
}

}  // namespace tolvan
