// The command line as a user or an acceptance script drives it: the real binary,
// a fresh data folder, scripts on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
  // A leading "timeout N" bounds a run that must not hang.
  std::string cmd = std::string(TOLVAN_BINARY) + " " + args + " 2>&1";
  if (args.rfind("timeout ", 0) == 0) {
    size_t sp = args.find(' ', 8);
    cmd = args.substr(0, sp) + " " + TOLVAN_BINARY + args.substr(sp) + " 2>&1";
  }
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
  Result r = RunTolvan(Headless("wait 7\ndump\ntap PlayButton\nframes 20\ndump\n"));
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

TEST_F(Cli, BadOptionsAndUnusableFilesAreClearErrorsThatDoNotHang) {
  fs::create_directory(dir / "fifo");
  ASSERT_EQ(mkfifo((dir / "fifo" / "profile.key").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "settings.fifo").c_str(), 0600), 0);
  const std::string data = " --data-dir " + dir.string();
  const std::string script = " --script " + Script("frames 1\n");
  const std::pair<std::string, const char*> cases[] = {
      {"--headless --size 1280x720junk" + data + script, "--size wants WIDTHxHEIGHT"},
      {"--headless --size 1280x" + data + script, "--size wants WIDTHxHEIGHT"},
      {"--headless --settings " + dir.string() + data + script, "is a folder, not a file"},
      {"--headless --settings " + (dir / "settings.fifo").string() + data + script, "not a regular file"},
      {"--headless --data-dir " + (dir / "fifo").string() + script, "profile.key' is not a regular file"},
      {"--data-dir " + (dir / "fifo").string() + " prefs set Mode 1", "profile.key' is not a regular file"},
  };
  for (auto& [args, message] : cases) {
    Result r = RunTolvan("timeout 10 " + args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
  }
}

// `prefs` refuses a damaged store and leaves it; the game keeps its bytes aside, starts a
// new profile and says so on the main menu.
TEST_F(Cli, DamagedStoreIsKeptAsideAndTheGameStartsANewProfile) {
  std::string garbage(3000, '\x5a');
  std::ofstream(dir / "prefs.db", std::ios::binary) << garbage;
  std::ofstream(dir / "prefs.db-wal", std::ios::binary) << "wal bytes";
  Result r = RunTolvan("--data-dir " + dir.string() + " prefs dump");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("damaged"), std::string::npos) << r.out;

  r = RunTolvan(Headless("wait 5\ndump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  fs::path kept;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos)
      kept = e.path();
  ASSERT_FALSE(kept.empty()) << r.out;
  EXPECT_NE(r.out.find(kept.string()), std::string::npos) << r.out;
  std::ifstream in(kept, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), garbage);
  EXPECT_TRUE(fs::exists(kept.string() + "-wal"));
  auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["active_scene"], "MainMenu");
  std::string notice = d[0]["texts"].value("PlayerInventory/ProfileNoticeCanvas/ProfileNotice", "");
  EXPECT_NE(notice.find(kept.filename().string()), std::string::npos) << d[0]["texts"].dump();
  // The new profile is a sound store of its own; `prefs recover` does the same for a store
  // damaged again.
  r = RunTolvan("--data-dir " + dir.string() + " prefs dump");
  EXPECT_EQ(r.status, 0) << r.out;
  std::ofstream(dir / "prefs.db", std::ios::binary) << garbage;
  r = RunTolvan("--data-dir " + dir.string() + " prefs recover");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("kept the old store as"), std::string::npos) << r.out;
  r = RunTolvan("--data-dir " + dir.string() + " prefs recover");
  EXPECT_NE(r.out.find("nothing to recover"), std::string::npos) << r.out;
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
