// The ad pictures from the ad server, and the house set whenever the server fails them.
#include "platform/adnet/ad_creatives.h"

#include <gtest/gtest.h>

#include "platform/web/fake_web_client.h"

namespace tolvan {
namespace {

// Stands in for the picture decoder: "PIC" followed by a side length is a grey square.
bool TestDecode(const std::vector<uint8_t>& bytes, Picture& out, std::string& error) {
  std::string s(bytes.begin(), bytes.end());
  if (s.rfind("PIC", 0) != 0) {
    error = "not a picture";
    return false;
  }
  out.width = out.height = std::stoi(s.substr(3));
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 128);
  return true;
}

TEST(AdCreatives, ServerPicturesReplaceTheHouseSetOnlyWhenTheyAreGoodPictures) {
  World w;
  FakeWebClient web(w);
  const std::string s = "https://ads.example/set/";
  web.ScriptText(s.substr(0, s.size() - 1) + "/interstitial.png", "PIC8");
  web.ScriptText("https://ads.example/set/rewarded.png", "<html>503</html>", 503);
  web.ScriptText("https://ads.example/set/banner.png", "GIF89a...");
  // icon.png: no answer scripted, a network error.
  std::vector<std::string> notes;
  std::vector<CreativeKind> arrived;
  AdCreatives c(web, s, TestDecode, [&](const std::string& n) { notes.push_back(n); });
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
    AdCreatives c(web, server, TestDecode);
    EXPECT_TRUE(web.requested().empty()) << server;
    EXPECT_EQ(c.Get(CreativeKind::kBanner), HouseCreative(CreativeKind::kBanner));
  }
}

}  // namespace
}  // namespace tolvan
