// The promotion as the game authors it: the manager from the settings, the main menu's popup.
#include "content/promo_setup.h"

#include "ads/cp_manager.h"
#include "ads/load_cp.h"
#include "content/ui_kit.h"
#include "profile/language_manager.h"
#include "tests/ads/promo_fixture.h"
#include "tests/web/test_pictures.h"

namespace tolvan {
namespace {

class PromoSetupTest : public test::PromoFixture {};

TEST_F(PromoSetupTest, TheManagerReadsItsSettingsAndSkipsWhatIsMalformed) {
  auto& s = w.device().settings;
  s["interstitialSwitchAddress"] = "https://example.invalid/i";
  s["bannerSwitchAddress"] = "https://example.invalid/b";
  // Of the five entries two survive. The bare 7 is no object, the second entry has no image, and
  // the third has an array for its text. The last is kept although it has no name, so only text
  // and image are required.
  s["promoApps"] = R"([{"name":"A","text":"t1","image":"i1"}, 7, {"name":"no image","text":"t2"},
                      {"text":["x"],"image":"i3"}, {"text":"t4","image":"i4"}])";
  web.reset();  // nothing fetched: only what the settings made
  cpManager& m = *AddCpManager(w).GetComponent<cpManager>();
  EXPECT_TRUE(m.isAdBackendCall);
  EXPECT_EQ(m.IntersitialAdLink, "https://example.invalid/i");
  EXPECT_EQ(m.bannerAdLink, "https://example.invalid/b");
  ASSERT_EQ(m._links.size(), 2u);
  EXPECT_EQ(m._links[0].TextUrl, "t1");
  EXPECT_EQ(m._links[1].ImageUrl, "i4");

  // Another manager is added after each change to the settings, because the test looks at what a
  // newly made one reads. Text that is not JSON gives an empty list.
  s["adBackendCall"] = "false";
  s["promoApps"] = "{not json";
  cpManager& other = *AddCpManager(w).GetComponent<cpManager>();
  EXPECT_FALSE(other.isAdBackendCall);
  EXPECT_TRUE(other._links.empty());
  // Twenty valid entries, more than the limit, so the list must stop at kMaxPromoApps.
  std::string many = "[";
  for (int i = 0; i < 20; ++i) many += std::string(i ? "," : "") + R"({"text":"t","image":"i"})";
  s["promoApps"] = many + "]";
  EXPECT_EQ(AddCpManager(w).GetComponent<cpManager>()->_links.size(), kMaxPromoApps);
}

TEST_F(PromoSetupTest, ThePopupShowsAfterTheFirstPickWithACardPerEntry) {
  Serve("/a.png", test::AsString(test::TinyPng()), 200, "image/png");
  Serve("/a.txt", "https://store.example/a");
  // The JSON is pieced together here because the server's port is known only at run time.
  w.device().settings["promoApps"] =
      R"([{"name":"A","text":")" + Url("/a.txt") + R"(","image":")" + Url("/a.png") + R"("}])";
  w.device().settings["crossPromoLink"] = "https://store.example/other";
  AddCpManager(w);
  Object& canvas = ui::MakeCanvas(w, "Canvas");
  auto& languages = w.CreateObject("LanguageManager").AddComponent<LanguageManager>();
  std::vector<ObjectRef> en;
  Object& popup = BuildCrossPromoPopup(w, canvas, languages, en, [](Button& b) -> Button& { return b; });
  // Waits for the fetches to end first, so that the language is the one thing the popup still
  // lacks.
  ASSERT_TRUE(RunUntil([&] { return !cpManager::instance.in(w)->fetching(); }));
  EXPECT_FALSE(popup.activeSelf());  // no language chosen yet
  // No frame runs between the pick and the checks: the popup opens, and its showing is counted,
  // within this call.
  languages.PickLanguageButton(1);
  EXPECT_TRUE(popup.activeSelf());
  EXPECT_EQ(profile->GetIncPromoCount(), 1);
  Object* card = w.Find("CpCard0");
  ASSERT_TRUE(card);
  // The card is there as soon as the popup opens, but its picture may take more frames to be
  // enabled.
  ASSERT_TRUE(RunUntil([&] { return card->GetComponent<Image>()->enabled(); }));
  EXPECT_EQ(w.Find("CpCard1"), nullptr);
  Object* open = w.Find("CrossPromoOpenButton");
  ASSERT_TRUE(open);
  open->GetComponent<Button>()->OnPointerClick();
  EXPECT_EQ(w.device().lastOpenedURL(), "https://store.example/other");
  // The one showing had brought the count to 1; following the link takes it straight to 5 and
  // closes the popup.
  EXPECT_EQ(profile->GetIncPromoCount(), 5);
  EXPECT_FALSE(popup.activeSelf());
}

// Settings that promote nothing: a new player is not shown an empty box, and the popup's
// showings are not spent on it.
TEST_F(PromoSetupTest, WithNothingToPromoteThePopupNeverComes) {
  AddCpManager(w);
  Object& canvas = ui::MakeCanvas(w, "Canvas");
  auto& languages = w.CreateObject("LanguageManager").AddComponent<LanguageManager>();
  std::vector<ObjectRef> en;
  Object& popup = BuildCrossPromoPopup(w, canvas, languages, en, [](Button& b) -> Button& { return b; });
  // A frame on either side of the pick: the first lets the components start, the second gives a
  // popup that came a frame late the chance to be seen.
  w.Frame(1.0f / 60);
  languages.PickLanguageButton(1);
  w.Frame(1.0f / 60);
  EXPECT_FALSE(popup.activeSelf());
  EXPECT_EQ(profile->GetIncPromoCount(), 0);
}

}  // namespace
}  // namespace tolvan
