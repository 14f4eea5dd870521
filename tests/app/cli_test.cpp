// The command line as a user or an acceptance script drives it: the real binary,
// a fresh data folder, scripts on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;  // stdout and stderr together
};

Result RunTolvan(const std::string& args) {
  std::string cmd = std::string(TOLVAN_BINARY) + " " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
  return r;
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvan-cli-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Script(const std::string& text) {
    fs::path p = dir / "script.txt";
    std::ofstream(p) << text;
    return p.string();
  }
  std::string Headless(const std::string& script) {
    return "--headless --data-dir " + dir.string() + " --script " + Script(script);
  }
  // The JSON lines of a run's output.
  static std::vector<nlohmann::json> Dumps(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::stringstream ss(out);
    std::string line;
    while (std::getline(ss, line))
      if (!line.empty() && line[0] == '{') v.push_back(nlohmann::json::parse(line));
    return v;
  }
  fs::path dir;
};

TEST_F(Cli, BootsToTheMainMenuAndTapsIntoTheGarage) {
  Result r = RunTolvan(Headless("wait 7\ndump\ntap PickLanguageButtonEnglish\ntap PlayButton\nframes 20\ndump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 2u) << r.out;
  EXPECT_EQ(d[0]["active_scene"], "MainMenu");
  EXPECT_EQ(d[0]["scenes"], nlohmann::json::array({"MainMenu"}));
  EXPECT_EQ(d[0]["time_scale"], 1.0);
  bool hasProfile = false;
  for (auto& o : d[0]["objects"]) hasProfile |= o == "PlayerInventory";
  EXPECT_TRUE(hasProfile);
  EXPECT_EQ(d[1]["active_scene"], "Garage");
  EXPECT_EQ(d[1]["texts"]["GarageCanvas/GarageScreen/Title"], "GARAGE");
}

TEST_F(Cli, NewProfileChoosesArabicThenSwitchesToEnglishInSettingsAndKeepsItAfterARestart) {
  const std::string main = "MainMenuCanvas/MainMenuObject/";
  const std::string settings = "MainMenuCanvas/SettingsPanel/SettingsDim/Box/";
  Result r = RunTolvan(
      Headless("wait 7\ndump\ntap PickLanguageButtonArabic\nframes 2\ndump\n"
               "tap SettingsButton\ntap SettingsEnglishButton\nframes 2\ndump\ntap CloseSettings\nframes 2\ndump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 4u) << r.out;
  // The question first, over the hidden menu.
  EXPECT_EQ(d[0]["texts"]["MainMenuCanvas/LanguagePopup/LanguageDim/Box/ChooseEnglish"], "Choose your language");
  EXPECT_FALSE(d[0]["texts"].contains(main + "PlayButton/Text"));
  // Arabic chosen: the menu in Arabic, stored as 0.
  EXPECT_EQ(d[1]["texts"][main + "PlayButton/Text"], "العب");
  EXPECT_FALSE(d[1]["texts"].contains(main + "PlayButton/TextEn"));
  EXPECT_FALSE(d[1]["texts"].contains("MainMenuCanvas/LanguagePopup/LanguageDim/Box/ChooseEnglish"));
  EXPECT_EQ(d[1]["prefs"]["TR_LKENC"], 0);
  EXPECT_EQ(d[1]["prefs"]["QualitySetting"], 1);
  // English from the settings.
  EXPECT_EQ(d[2]["texts"][settings + "HeaderEn"], "SETTINGS");
  EXPECT_FALSE(d[2]["texts"].contains(settings + "Header"));
  EXPECT_EQ(d[2]["prefs"]["TR_LKENC"], 1);
  EXPECT_EQ(d[3]["texts"][main + "PlayButton/TextEn"], "PLAY");
  EXPECT_FALSE(d[3]["texts"].contains(main + "PlayButton/Text"));

  // The next start asks nothing and opens in English.
  Result again = RunTolvan(Headless("wait 7\ndump\n"));
  ASSERT_EQ(again.status, 0) << again.out;
  auto e = Dumps(again.out);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]["texts"][main + "PlayButton/TextEn"], "PLAY");
  EXPECT_FALSE(e[0]["texts"].contains("MainMenuCanvas/LanguagePopup/LanguageDim/Box/ChooseEnglish"));
}

TEST_F(Cli, BadScriptsFailClearlyBeforeTouchingTheStore) {
  struct Case {
    std::string script, message;
  } cases[] = {
      {"frames 10\njump 3\n", "line 2: unknown command 'jump'"},
      {"frames ten\n", "line 1: frames wants a whole number"},
      {"hold rocket 1\n", "line 1: unknown control 'rocket'"},
      {"wait\n", "line 1: usage: wait SECONDS"},
      {"autopilot maybe\n", "line 1: autopilot wants on or off"},
  };
  for (auto& c : cases) {
    Result r = RunTolvan(Headless(c.script));
    EXPECT_NE(r.status, 0) << c.script;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "prefs.db")) << c.script;
  }
}

TEST_F(Cli, FailingCommandsStopTheRunWithTheirLine) {
  Result r = RunTolvan(Headless("wait 1\ntap NoSuchButton\ndump\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("line 2: no active, interactable control named 'NoSuchButton'"), std::string::npos) << r.out;
  EXPECT_TRUE(Dumps(r.out).empty());
  r = RunTolvan(Headless("screenshot shot.png\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("screenshot needs the windowed game"), std::string::npos) << r.out;
}

TEST_F(Cli, MissingDataFolderOrScriptIsAClearError) {
  Result r = RunTolvan("--headless --data-dir " + (dir / "absent").string() + " --script " + Script("frames 1\n"));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("absent"), std::string::npos) << r.out;
  r = RunTolvan("--headless --data-dir " + dir.string() + " --script " + (dir / "none.txt").string());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("cannot read script"), std::string::npos) << r.out;
  r = RunTolvan("--bogus");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("unknown argument '--bogus'"), std::string::npos);
}

TEST_F(Cli, DamagedStoreIsRefusedAndLeftAsItWas) {
  std::string garbage(3000, '\x5a');
  std::ofstream(dir / "prefs.db", std::ios::binary) << garbage;
  Result r = RunTolvan(Headless("frames 1\n"));
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("prefs.db"), std::string::npos) << r.out;
  r = RunTolvan("--data-dir " + dir.string() + " prefs dump");
  EXPECT_NE(r.status, 0) << r.out;
  std::ifstream in(dir / "prefs.db", std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, garbage);
}

TEST_F(Cli, ProfileWrittenByTheGameShowsInDumpByPlainName) {
  // The boot creates the profile; cash written through `prefs set` reads back in the game.
  Result set = RunTolvan("--data-dir " + dir.string() + " prefs set TR_CKENC 777");
  ASSERT_EQ(set.status, 0) << set.out;
  Result r = RunTolvan(Headless("wait 4\ndump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["prefs"]["TR_CKENC"], 777);
}

TEST_F(Cli, DemoDrivesALapThroughTheRealScreensAndBanksDriftPoints) {
  Result r = RunTolvan("--headless --demo --data-dir " + dir.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("demo: lap completed"), std::string::npos) << r.out;
  auto at = r.out.find("drift total ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_GT(std::stoi(r.out.substr(at + 12)), 0) << r.out;
}

}  // namespace
