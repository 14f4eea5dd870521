// The remote switches and the promotion list, fetched from a real server on loopback.
#include "ads/cp_manager.h"

#include <clocale>

#include "tests/ads/promo_fixture.h"
#include "tests/web/test_pictures.h"

namespace tolvan {
namespace {

// Each test serves its documents first, then makes a manager and lets it settle.
class CpManagerTest : public test::PromoFixture {
 protected:
  cpManager& Make(const std::string& version = "1.4") {
    // The version is in place before the manager exists, as it is the number the interstitial
    // switch is compared with.
    w.device().applicationVersion = version;
    Object& o = w.CreateObject("cpManager");
    cpManager& m = o.AddComponent<cpManager>();
    // The addresses are set after the component is added but before a frame runs, which is early
    // enough for its requests to use them.
    m.IntersitialAdLink = Url("/interstitial");
    m.bannerAdLink = Url("/banner");
    return m;
  }
  bool Settle(cpManager& m) {
    return RunUntil([&] { return !m.fetching(); });
  }
};

// Interstitials are allowed when the served number is greater than the app version, so 1.5 against
// 1.4 passes. The banner text must match exactly, with no trimming, although blanks around the
// number are accepted.
TEST_F(CpManagerTest, SwitchesFollowTheDocumentsAndTheVersion) {
  struct Case {
    const char* interstitial;
    int status;
    const char* version;
    const char* banner;
    bool interstitials, banners;
  } cases[] = {
      {"1.5", 200, "1.4", "true", true, true},
      {"1.5", 200, "1.5", "True", false, true},       // equal is not greater
      {" 2.0\n", 200, "1.5", "true\n", true, false},  // a number may carry blanks; "true\n" is not "true"
      {"503", 503, "1.4", "true", false, true},       // an error page is not a switch value
      {"", 200, "1.4", "", false, false},             // empty bodies: nothing allowed
      {"1,5", 200, "1.4", "TRUE", false, false},      // not a number here; capitals are not "true"
      {"inf", 200, "1.4", "true", false, true},       // only finite values
      {"9", 200, "1.4.2", "true", true, true},        // a dotted version reads as 0
  };
  for (const auto& c : cases) {
    Serve("/interstitial", c.interstitial, c.status);
    Serve("/banner", c.banner);
    // All rows share one world, so each new manager takes the place of the previous row's.
    cpManager& m = Make(c.version);
    ASSERT_TRUE(Settle(m)) << c.interstitial;
    EXPECT_EQ(m.InterstitialsAllowed(), c.interstitials) << c.interstitial << " / " << c.version;
    EXPECT_EQ(m.BannersAllowed(), c.banners) << '"' << c.banner << '"';
    // The error body is itself the number 503, far above version 1.4. If the status were not
    // checked before the body, this page would switch interstitials on.
    if (c.status != 200) {
      EXPECT_EQ(m.getIntersitialStatus, "");  // not stored either
    }
    m.isAdBackendCall = false;  // the switches then govern nothing
    EXPECT_TRUE(m.InterstitialsAllowed());
    EXPECT_TRUE(m.BannersAllowed());
  }
}

// Where the comma is the decimal sign, a locale-aware parser stops at the point and reads "1.5" as
// 1. Both the served number and the app version have to be read without regard to the locale.
TEST_F(CpManagerTest, ACommaDecimalDeviceReadsTheSameNumbers) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no comma-decimal locale installed";
  Serve("/interstitial", "1.5");
  Serve("/banner", "true");
  cpManager& m = Make("1.4");
  ASSERT_TRUE(Settle(m));
  // The locale belongs to the whole process, so it is put back before the checks and the tests
  // that follow.
  std::setlocale(LC_ALL, "C");
  EXPECT_FLOAT_EQ(m.IntersitialID, 1.5f);
  EXPECT_FLOAT_EQ(m.versionID, 1.4f);
}

TEST_F(CpManagerTest, ADownStalledOrHugeServerLeavesTheDefaults) {
  Stall("/interstitial");
  // 200 << 10 is 204,800 bytes, against a cap of 65,536.
  Serve("/banner", std::string(200 << 10, 't'));  // over the 64 KiB cap for a text
  cpManager& m = Make();
  m.IntersitialAdLink = "http://127.0.0.1:1/";  // nothing listens on port 1
  ASSERT_TRUE(Settle(m));
  EXPECT_FLOAT_EQ(m.IntersitialID, 0);
  EXPECT_EQ(m.getBannerStatus, "");
  m.IntersitialAdLink = Url("/interstitial");
  cpManager& stalled = Make();
  // The wait is given 10 s, well beyond the request's own limit, so a pass means the manager gave
  // up by itself.
  ASSERT_TRUE(RunUntil([&] { return !stalled.fetching(); }, 10));  // the 2 s time-out ends it
  EXPECT_FLOAT_EQ(stalled.IntersitialID, 0);
  EXPECT_FALSE(stalled.InterstitialsAllowed());
}

// Picture and link are judged apart: entry c loses its picture, whose header claims 20000 by
// 20000, but keeps its market link. Entry b loses both, since an image/png type does not make its
// body a picture and a file address is not accepted.
TEST_F(CpManagerTest, TheListIsFetchedInOrderAndBadEntriesStayEmpty) {
  Serve("/interstitial", "1");
  Serve("/banner", "true");
  Serve("/a.png", test::AsString(test::TinyPng()), 200, "image/png");
  Serve("/b.png", "not a picture", 200, "image/png");
  Serve("/c.png", test::AsString(test::PngClaiming(20000, 20000)), 200, "image/png");
  Serve("/a.txt", "  https://store.example/app?id=a\n");
  Serve("/b.txt", "file:///etc/passwd");
  Serve("/c.txt", "market://details?id=c");
  Redirect("/to-file", "file:///etc/passwd");
  Object& o = w.CreateObject("cpManager");
  cpManager& m = o.AddComponent<cpManager>();
  for (const char* n : {"a", "b", "c"})
    m._links.push_back({n, Url(std::string("/") + n + ".txt"), Url(std::string("/") + n + ".png"), {}, {}});
  // A redirect to a file address must leave both slots empty, just as a file address in the body
  // does.
  m._links.push_back({"redirected", Url("/to-file"), Url("/to-file"), {}, {}});
  ASSERT_TRUE(Settle(m));
  ASSERT_TRUE(m._links[0].CpTexture);
  EXPECT_EQ(m._links[0].CpTexture->width, 2);
  EXPECT_FALSE(m._links[1].CpTexture);
  EXPECT_FALSE(m._links[2].CpTexture);
  EXPECT_FALSE(m._links[3].CpTexture);
  EXPECT_EQ(m._links[0].Link, "https://store.example/app?id=a");  // trimmed
  EXPECT_EQ(m._links[1].Link, std::nullopt);
  EXPECT_EQ(m._links[2].Link, "market://details?id=c");
  EXPECT_EQ(m._links[3].Link, std::nullopt);
  // Four entries make 0 to 3 the valid indexes. One past the end and a negative index both give
  // null.
  EXPECT_EQ(m.Entry(4), nullptr);
  EXPECT_EQ(m.Entry(-1), nullptr);
}

TEST_F(CpManagerTest, ANewerManagerReplacesTheOlderWhichEnds) {
  // The stalled answer keeps the first manager busy, so it is replaced in the middle of a request.
  Stall("/interstitial");
  Serve("/banner", "true");
  Ref<cpManager> first = &Make();
  w.Frame(1.0f / 60);
  ASSERT_TRUE(first && first->fetching());
  cpManager& second = Make();
  w.Frame(1.0f / 60);
  EXPECT_EQ(cpManager::instance.in(w), &second);
  EXPECT_FALSE(first);  // gone, and its requests with it
  // This lets the stalled answers go out, so the second manager can finish its own fetch.
  released = true;
  ASSERT_TRUE(Settle(second));
  EXPECT_EQ(second.getBannerStatus, "true");
}

TEST_F(CpManagerTest, WithoutAWebClientNothingIsFetchedAndDefaultsStay) {
  // The client goes before the manager is made. An entry is listed all the same, to show that
  // pending work does not leave the manager fetching for ever.
  web.reset();
  cpManager& m = Make();
  m._links.push_back({"a", Url("/a.txt"), Url("/a.png"), {}, {}});
  for (int i = 0; i < 5; ++i) w.Frame(1.0f / 60);
  EXPECT_FALSE(m.fetching());
  EXPECT_FALSE(m.InterstitialsAllowed());
  EXPECT_FALSE(m.BannersAllowed());
}

}  // namespace
}  // namespace tolvan
