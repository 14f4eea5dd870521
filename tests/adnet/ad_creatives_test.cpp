// The ad pictures from the ad server, and the house set whenever the server fails them.
#include "platform/adnet/ad_creatives.h"

#include <gtest/gtest.h>

#include "platform/web/fake_web_client.h"

namespace tolvan {
namespace {

// A grey square of the given side, as the web client hands a decoded picture over.
PictureRef Square(int side) {
  auto p = std::make_shared<Picture>();
  p->width = p->height = side;
  p->rgba.assign(static_cast<size_t>(side) * side * 4, 128);
  return p;
}

TEST(AdCreatives, ServerPicturesReplaceTheHouseSetOnlyWhenTheyAreGoodPictures) {
  World w;
  FakeWebClient web(w);
  const std::string s = "https://ads.example/set/";
  web.ScriptPicture(s.substr(0, s.size() - 1) + "/interstitial.png", Square(8));
  web.ScriptText("https://ads.example/set/rewarded.png", "<html>503</html>", 503);
  web.ScriptText("https://ads.example/set/banner.png", "GIF89a...");  // a body the client did not decode
  // icon.png: no answer scripted, a network error.
  std::vector<std::string> notes;
  std::vector<CreativeKind> arrived;
  AdCreatives c(web, s, [&](const std::string& n) { notes.push_back(n); });
  c.OnArrived = [&](CreativeKind k, const PictureRef&) { arrived.push_back(k); };
  EXPECT_EQ(c.Get(CreativeKind::kInterstitial), HouseCreative(CreativeKind::kInterstitial)) << "until it arrives";
  w.Frame(1.0f / 60);
  w.Frame(1.0f / 60);
  EXPECT_TRUE(c.fromServer(CreativeKind::kInterstitial));
  EXPECT_EQ(c.Get(CreativeKind::kInterstitial)->width, 8);
  for (CreativeKind k : {CreativeKind::kRewarded, CreativeKind::kBanner, CreativeKind::kNativeIcon}) {
    EXPECT_FALSE(c.fromServer(k));
    EXPECT_EQ(c.Get(k), HouseCreative(k));
  }
  EXPECT_EQ(arrived, std::vector<CreativeKind>{CreativeKind::kInterstitial});
  EXPECT_EQ(notes.size(), 3u);
  EXPECT_EQ(web.requested().size(), 4u);
}

TEST(AdCreatives, OnlyAWebServerIsAsked) {
  for (const char* server : {"", "file:///etc", "ftp://ads.example", "ads.example"}) {
    World w;
    FakeWebClient web(w);
    AdCreatives c(web, server);
    EXPECT_TRUE(web.requested().empty()) << server;
    EXPECT_EQ(c.Get(CreativeKind::kBanner), HouseCreative(CreativeKind::kBanner));
  }
}

}  // namespace
}  // namespace tolvan
