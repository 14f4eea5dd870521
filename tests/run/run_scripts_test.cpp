// Whole runs as a player or an acceptance script drives them: the real binary, a fresh
// data folder, a script on disk, assertions on its dumps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/script_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class RunScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvan-script-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(tolvan::test::AcceptPrivacyPolicy(dir));
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the script headless; the dumps it printed, in order.
  std::vector<json> Run(const std::string& script, int& status, std::string& out) {
    tolvan::test::ScriptRun r = tolvan::test::RunScript(dir, dir / "script.txt", script);
    status = r.status;
    out += r.out;
    return r.dumps;
  }
  static bool Has(const json& dump, const std::string& path) { return tolvan::test::DumpHasObject(dump, path); }
  fs::path dir;
};

// Menu, garage, the television's free-ride channel: the drift track.
constexpr const char* kIntoGarageTv =
    "wait 7\ntap PickLanguageButtonEnglish\ntap PlayButton\nwait 1\ntap PlayButton\nwait 1.2\n";

TEST_F(RunScript, PauseFreezesTheGameAndItsTimedCalls) {
  // The drift score's first bank comes 3 s of game time into the run; paused, it waits.
  std::string s = std::string(kIntoGarageTv) + "tap FreeRide_DriftTrack\ntap TVPlay\nwait 1.5\n" +
                  "tap PauseButton\ndump\nwait 10\ndump\ntap ResumeButton\nwait 4\ndump\n";
  int status;
  std::string out;
  auto d = Run(s, status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 3u) << out;
  EXPECT_EQ(d[0]["time_scale"], 0.0);
  EXPECT_TRUE(Has(d[0], "RunCanvas/PauseMenu"));
  EXPECT_EQ(d[1]["time"], d[0]["time"]) << "no game time passes while paused";
  EXPECT_EQ(d[1]["texts"]["GameplayCanvas/TotalScoreText"], "000");
  EXPECT_EQ(d[2]["time_scale"], 1.0);
  EXPECT_FALSE(Has(d[2], "RunCanvas/PauseMenu"));
  EXPECT_EQ(d[2]["texts"]["GameplayCanvas/TotalScoreText"], "0") << "the bank ran once resumed";
}

TEST_F(RunScript, TheTelevisionsCityChannelStartsAFreeRideInTheCity) {
  std::string s = std::string(kIntoGarageTv) +
                  "tap FreeRide_City\ntap TVPlay\nwait-until active_scene==\"City\" 10\nwait 1\n"
                  "dump active_scene prefs.Mode car.position\nhold gas 3\ndump car.speed_kmh car.position\n";
  int status;
  std::string out;
  auto d = Run(s, status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 2u) << out;
  EXPECT_EQ(d[0]["active_scene"], "City");
  EXPECT_EQ(d[0]["prefs.Mode"], 0) << "a free ride";
  EXPECT_GT(d[1]["car.speed_kmh"].get<double>(), 20.0);
  EXPECT_GT(d[1]["car.position"][2].get<double>(), d[0]["car.position"][2].get<double>() + 5) << "up the boulevard";
}

TEST_F(RunScript, TheAutopilotPlaysAllTenLevelsInARow) {
  // From the garage into level 1; each level's dialog leads on to the next.
  std::string s = std::string(kIntoGarageTv) + "tap NextChannel\ntap Level1\ntap TVPlay\nwait 3\nautopilot on\n";
  // Each level runs until its complete dialog shows; every level is meant to take the
  // autopilot well under four minutes of game time.
  const int timeouts[] = {300, 300, 300, 300, 300, 300, 300, 300, 300, 300};
  for (int level = 0; level < 10; ++level) {
    s += "wait-until texts.RunCanvas/levelCOmpleteDialogue/Card/levelRewardText!=null " +
         std::to_string(timeouts[level]) + "\ndump\n";
    if (level < 9) s += "tap Nextlevel\nwait 2\n";
  }
  int status;
  std::string out;
  auto d = Run(s, status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 10u) << out;
  const int rewards[] = {500, 750, 1000, 1250, 1500, 2000, 2500, 3000, 4000, 5000};
  int cash = 20;
  for (int level = 0; level < 10; ++level) {
    const json& dump = d[size_t(level)];
    // The reward and the run's cash: one unit per 100 points of the total banked at the line.
    ASSERT_TRUE(dump["texts"].contains("GameplayCanvas/TotalScoreText")) << "level " << level + 1;
    cash += rewards[level] + std::stoi(dump["texts"]["GameplayCanvas/TotalScoreText"].get<std::string>()) / 100;
    EXPECT_TRUE(Has(dump, "RunCanvas/levelCOmpleteDialogue")) << "level " << level + 1;
    EXPECT_EQ(dump["prefs"]["levelNo"], level);
    EXPECT_EQ(dump["prefs"]["unlockedlevel"], level + 1);
    EXPECT_EQ(dump["prefs"]["TR_CKENC"], cash) << "level " << level + 1;
    EXPECT_EQ(dump["texts"]["RunCanvas/levelCOmpleteDialogue/Card/levelRewardText"], std::to_string(rewards[level]));
  }
  // The last level offers no next one.
  EXPECT_FALSE(Has(d[9], "RunCanvas/levelCOmpleteDialogue/Card/Nextlevel"));
}

}  // namespace
