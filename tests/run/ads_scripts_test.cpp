// The ads as a player meets them in the real binary: the free-cash ladder's five rungs on
// the main menu and in the garage, and after a restart; the exit's interstitial, then quit.
// A fresh data folder per test, the networks' test knobs in --settings, scripts on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/script_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFilled =
    R"({"adBackendCall": false, "adNetworkA": {"fill": 1, "loadDelay": 0.2}, "adNetworkB": {"fill": 1, "loadDelay": 0.2}})";

// Into the menu as a returning player: the language picked (these settings promote
// nothing, so no promotion comes up).
constexpr const char* kMenu = "wait 7\ntap PickLanguageButtonEnglish\nwait 1\n";
constexpr const char* kMenuLadder = "texts.MainMenuCanvas/StorePanel/StoreDim/Box/CashLadder/LadderRung";
constexpr const char* kGarageLadder = "texts.GarageCanvas/CashLadderPanel/CashLadder/LadderRung";

// One rung: its video watched to the end and closed, `then` run with its notice up, the notice closed.
std::string Rung(int n, const std::string& then = "") {
  return "tap RewardVideo" + std::to_string(n) + "\nwait 15.2\ntap AdCloseButton\n" + then +
         "tap CloseVideoReward\nwait 0.5\n";
}

class AdsScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvan-ads-script-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    Fresh();
    Settings(kFilled);
  }
  // A new player's data folder, the privacy policy accepted on an earlier start.
  void Fresh() {
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    ASSERT_TRUE(tolvan::test::AcceptPrivacyPolicy(dir / "data"));
  }
  void TearDown() override { fs::remove_all(dir); }
  void Settings(const std::string& s) { std::ofstream(dir / "settings.json") << s; }

  // Runs the script headless with the settings; the dumps it printed, in order.
  std::vector<json> Run(const std::string& script, int& status, std::string& out) {
    tolvan::test::ScriptRun r = tolvan::test::RunScript(dir / "data", dir / "script.txt", script,
                                                        "--settings '" + (dir / "settings.json").string() + "'");
    status = r.status;
    out += r.out;
    return r.dumps;
  }
  static bool Has(const json& dump, const std::string& path) { return tolvan::test::DumpHasObject(dump, path); }
  fs::path dir;
};

TEST_F(AdsScript, TheLaddersFiveRungsPayOnTheMenuAndInTheGarageAndStartAgainAfterARestart) {
  std::string s = std::string(kMenu) + "tap FreeCashButton\n";
  s += std::string("dump ") + kMenuLadder + "\n";
  for (int n = 1; n <= 3; ++n) s += Rung(n);
  s += std::string("dump prefs.TR_CKENC ") + kMenuLadder + "\n";
  // On to the garage: the ladder goes on from the fourth rung.
  s += "tap CloseStore\ntap PlayButton\nwait 1\ntap CashVideosButton\n";
  s += std::string("dump ") + kGarageLadder + "\n";
  s += Rung(4,
            "dump prefs.TR_CKENC texts.GarageCanvas/BaseUI/TopBar/CurrentCashText "
            "texts.GarageCanvas/VideoRewardPanel/Card/Reward_text\n");
  s += Rung(5);
  s += std::string("dump prefs.TR_CKENC ") + kGarageLadder + "\n";
  s += "tap RewardVideo5\n";
  int status;
  std::string out;
  auto d = Run(s, status, out);
  ASSERT_EQ(status, 1) << out;
  ASSERT_EQ(d.size(), 5u) << out;
  EXPECT_EQ(d[0][kMenuLadder], "0 / 5");
  EXPECT_EQ(d[1]["prefs.TR_CKENC"], 20 + 150 + 250 + 350);
  EXPECT_EQ(d[1][kMenuLadder], "3 / 5");
  EXPECT_EQ(d[2][kGarageLadder], "3 / 5") << "the ladder's progress crosses scenes";
  EXPECT_EQ(d[3]["prefs.TR_CKENC"], 20 + 150 + 250 + 350 + 500);
  EXPECT_EQ(d[3]["texts.GarageCanvas/BaseUI/TopBar/CurrentCashText"], "1270") << "the garage shows the cash paid";
  EXPECT_EQ(d[3]["texts.GarageCanvas/VideoRewardPanel/Card/Reward_text"], "CASH 500");
  EXPECT_EQ(d[4]["prefs.TR_CKENC"], 2020);
  EXPECT_EQ(d[4][kGarageLadder], "5 / 5");

  // Every rung is paid: none is left to press.
  EXPECT_NE(out.find("no active, interactable control named 'RewardVideo5'"), std::string::npos) << out;

  // A restart starts the ladder again at its first rung; the cash stays.
  out.clear();
  d = Run(std::string("wait 7\ntap FreeCashButton\ndump ") + kMenuLadder + "\n" + Rung(1) + "dump prefs.TR_CKENC\n",
          status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 2u) << out;
  EXPECT_EQ(d[0][kMenuLadder], "0 / 5");
  EXPECT_EQ(d[1]["prefs.TR_CKENC"], 2020 + 150);
}

// Into the barriers at full speed until the car is wrecked and the second chance is
// offered: the first bend's barrier at the end of the start straight on the gas, then,
// turned right onto the next straight, on nitro into the barriers of the bends after it
// (a hit needs 25 m/s, which a car rubbing along a barrier never reaches).
constexpr const char* kWreck =
    "tap PlayButton\nwait 1\ntap PlayButton\nwait 1.2\ntap FreeRide_DriftTrack\ntap TVPlay\nwait 3.5\n"
    "tap AdCloseButton\nwait 2\nhold gas 9\nhold gas+right 0.8\nhold gas+nitro 7\nwait 3\n";

TEST_F(AdsScript, AWreckThenTheSecondChanceWatchedToItsEndAndTheRunGoesOn) {
  std::string s = std::string(kMenu) + kWreck + "dump objects\n";
  // Restored where it was wrecked, beside the barrier it last hit: the first second on the
  // gas shows it drives.
  s += "tap SecondChance\nwait 15.2\ntap AdCloseButton\nwait 0.5\ndump objects fills\nhold gas 1\ndump car.speed_kmh\n";
  int status;
  std::string out;
  auto d = Run(s, status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 3u) << out;
  ASSERT_TRUE(Has(d[0], "RunCanvas/SaveMePopup")) << "no wreck: " << out;
  EXPECT_FALSE(Has(d[1], "RunCanvas/SaveMePopup"));
  EXPECT_GT(d[1]["fills"]["GameplayCanvas/HealthBarTrack/HealthBarFill"].get<double>(), 0.0) << "a hit's worth back";
  EXPECT_GT(d[2]["car.speed_kmh"].get<double>(), 20.0) << "the car drives again";
}

// The television's play shows its interstitial; the loading screen behind it adds none.
TEST_F(AdsScript, TheTelevisionsPlayShowsOneInterstitialOverTheLoading) {
  std::string s = std::string(kMenu) +
                  "tap PlayButton\nwait 1\ntap PlayButton\nwait 1.2\ntap FreeRide_DriftTrack\ntap TVPlay\nframes 2\n"
                  "dump objects\nwait-until active_scene==\"DriftTrack\" 20\nwait 3.2\ntap AdCloseButton\nframes 2\n"
                  "dump objects\n";
  int status;
  std::string out;
  auto d = Run(s, status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 2u) << out;
  int screens = 0;
  for (auto& o : d[0]["objects"]) screens += o == "AdScreenCanvas/AdScreen";
  EXPECT_EQ(screens, 1);
  EXPECT_FALSE(Has(d[1], "AdScreenCanvas/AdScreen")) << "one close ends it";
}

// Vandal asks three videos. Each one watched to its end counts for the car it was asked
// for, even when the player has moved to another car meanwhile; the third unlocks it.
TEST_F(AdsScript, ACarUnlocksAfterItsVideosEachCountedForThatCar) {
  const std::string video = "tap VideoButton\nwait 15.2\ntap AdCloseButton\nwait 0.5\n";
  const std::string label = "texts.GarageCanvas/BaseUI/PurchaseOptionsHolder/VideoButton/VideosPriceText";
  std::string s = std::string(kMenu) + "tap PlayButton\nwait 1\ntap SwitchRightSelection\nwait 1\ndump " + label + "\n";
  s += video + "dump " + label + "\n";
  // The second video: asked for on Vandal, finished while Tempest is shown.
  s += "tap VideoButton\ntap SwitchRightSelection\nwait 15.2\ntap AdCloseButton\nwait 0.5\ndump prefs\n";
  s += "tap SwitchLeftSelection\nwait 1\n" + video + "dump prefs objects\n";
  int status;
  std::string out;
  auto d = Run(s, status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 4u) << out;
  EXPECT_EQ(d[0][label], "3");
  EXPECT_EQ(d[1][label], "2");
  EXPECT_EQ(d[2]["prefs"]["TR_WKENCVandal(Clone)"], 1);
  EXPECT_FALSE(d[2]["prefs"].contains("TR_WKENCTempest(Clone)")) << "the car shown at the end is not the one paid";
  EXPECT_EQ(d[3]["prefs"]["TR_WBKENCVandal(Clone)"], 1) << "owned after its third video";
  EXPECT_TRUE(Has(d[3], "GarageCanvas/BaseUI/PlayButton"));
  EXPECT_FALSE(Has(d[3], "GarageCanvas/BaseUI/PurchaseOptionsHolder"));
}

// The exit's interstitial is seen: the game quits when it closes, or after a time-out when
// it stays up; with no ad to show it quits at once.
TEST_F(AdsScript, ExitShowsItsInterstitialAndQuitsWhenItClosesOrTimesOut) {
  const std::string shown = std::string(kMenu) + "tap Exit\nframes 2\ndump objects\nwait 3.2\n";
  int status;
  std::string out;
  auto d = Run(shown + "tap AdCloseButton\nframes 5\ndump active_scene\n", status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 1u) << "the game went on after the interstitial closed: " << out;
  EXPECT_TRUE(Has(d[0], "AdScreenCanvas/AdScreen")) << "no interstitial on exit";

  Fresh();
  out.clear();
  d = Run(shown + "wait 10\ndump active_scene\nwait 3\ndump active_scene\n", status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 2u) << "the game must wait for the ad, then give up on it: " << out;
  EXPECT_EQ(d[1]["active_scene"], "MainMenu");

  Settings(R"({"adNetworkA": {"failLoad": true}, "adNetworkB": {"failLoad": true}})");
  Fresh();
  out.clear();
  d = Run(std::string(kMenu) + "tap Exit\nframes 1\ndump active_scene\n", status, out);
  ASSERT_EQ(status, 0) << out;
  EXPECT_TRUE(d.empty()) << "with no ad the game quits at once: " << out;
}

}  // namespace
