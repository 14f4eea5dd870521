/*
 * Builds a panel of five video buttons plus a reward notice, and gives both to the VideoAd
 * component on the panel. A press goes through a Ref to the matching RewardVideo method, and does
 * nothing once that component is gone. VideoAd also keeps the buttons in rung order, the notice
 * and its text, so it can reach them without searching the scene. The counter label works
 * separately: it polls AdCalls instead of being told of a change. Panel and notice each have their
 * own LanguageOnShow and list of English texts.
 */
#include "content/menu/cash_ladder.h"

#include <algorithm>
#include <string>

#include "ads/ad_calls.h"
#include "content/bilingual_labels.h"
#include "profile/language_on_show.h"

namespace tolvan {

using namespace ui;

void LadderRungLabel::Update() {
  Text* t = Label.get();
  if (!t) return;
  // With no AdCalls instance the count reads 0. The clamp keeps it on the ladder: -1 shows as "0 /
  // 5" and 7 as "5 / 5".
  int paid = AdCalls::instance ? std::clamp(AdCalls::instance->videoAds, 0, VideoAd::kRungs) : 0;
  t->text = std::to_string(paid) + " / " + std::to_string(VideoAd::kRungs);
}

VideoAd& AddCashLadder(World& w, Object& parent, const Rect& r, Object& canvas) {
  // These figures only caption the buttons; changing one here leaves RewardVideo1 to RewardVideo5
  // as they were.
  static constexpr int kCash[VideoAd::kRungs] = {150, 250, 350, 500, 750};
  Image& box = MakePanel(w, "CashLadder", parent, r, palette::kPanel);
  Object& b = box.object();
  auto& lang = b.AddComponent<LanguageOnShow>();
  auto& ladder = b.AddComponent<VideoAd>();
  Ref<VideoAd> lr(&ladder);

  auto header = MakeBilingualLabel(w, "LadderHeader", b, AnchoredAt({0.5f, 1}, 900, 60, 0, -14),
                                   "شاهد فيديو واربح نقوداً", "WATCH A VIDEO FOR CASH", lang.EnglishTexts, 40);
  header.arabic.bold = header.english.bold = true;
  MakeBilingualLabel(w, "LadderRungCaption", b, AnchoredAt({1, 1}, 220, 50, -150, -18), "الفيديوهات", "VIDEOS",
                     lang.EnglishTexts, 30, palette::kMuted);
  Text& rung = MakeLabel(w, "LadderRung", b, AnchoredAt({1, 1}, 130, 50, -16, -18), "0 / 5", 34, palette::kAccent);
  rung.bold = true;
  b.AddComponent<LadderRungLabel>().Label = &rung;

  void (VideoAd::*calls[VideoAd::kRungs])() = {&VideoAd::RewardVideo1, &VideoAd::RewardVideo2, &VideoAd::RewardVideo3,
                                               &VideoAd::RewardVideo4, &VideoAd::RewardVideo5};
  // For a width of 1380 the step is 276: each button is 252 wide, they start at 12, 288, 564, 840
  // and 1116, and the last ends at 1368, 12 short of the edge.
  const float step = r.size.x / VideoAd::kRungs;
  for (int i = 0; i < VideoAd::kRungs; ++i) {
    auto call = calls[i];
    Button& btn = MakeButton(
        w, "RewardVideo" + std::to_string(i + 1), b, AnchoredAt({0, 0}, step - 24, 110, 12 + step * float(i), 18),
        "+" + std::to_string(kCash[i]),
        [lr, call] {
          if (VideoAd* l = lr.get()) (l->*call)();
        },
        palette::kTeal);
    // Authored locked: the ladder opens the next rung when it starts.
    btn.interactable = false;
    ladder.VideoAdBtns.emplace_back(btn.object());
  }

  // The notice of a granted reward: what was granted, and OK.
  Object& notice = MakeNode(w, "VideoRewardPanel", canvas, Fill());
  auto& noticeLang = notice.AddComponent<LanguageOnShow>();
  MakePanel(w, "Dim", notice, Fill(), Color{0, 0, 0, 0.6f}).cornerRadius = 0;
  Image& card = MakePanel(w, "Card", notice, Centered(720, 420));
  Object& c = card.object();
  auto title = MakeBilingualLabel(w, "Header", c, AnchoredAt({0.5f, 1}, 660, 80, 0, -36), "مكافأة!", "REWARD!",
                                  noticeLang.EnglishTexts, 56);
  title.arabic.bold = title.english.bold = true;
  Text& what = MakeLabel(w, "Reward_text", c, Centered(660, 100, 0, 10), "", 64, palette::kAccent);
  what.bold = true;
  ObjectRef nr(notice);
  MakeBilingualButton(w, "CloseVideoReward", c, AnchoredAt({0.5f, 0}, 300, 96, 0, 36), "حسناً", "OK",
                      noticeLang.EnglishTexts, [nr] {
                        if (nr) nr->SetActive(false);
                      });
  notice.SetActive(false);
  ladder.RewardPanel = notice;
  ladder.Reward_text = &what;
  return ladder;
}

}  // namespace tolvan
