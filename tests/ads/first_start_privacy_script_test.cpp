// The first start as a new player meets it: the real binary, a fresh profile folder, a script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Drives the game only from outside, through its command line, exit code and printed text. The
// folder name joins the process id and the test name, so test processes running side by side do
// not share a profile.
struct FirstStart : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvan-privacy-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Appends to out rather than replacing it, with stderr mixed in. Returns the command's exit
  // code, 128 if it did not exit normally, or -1 if the pipe could not be opened.
  int Run(const std::string& args, std::string& out) {
    FILE* p = popen((std::string("timeout 60 ") + TOLVAN_BINARY + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
  }
  int Script(const std::string& text, std::string& out) {
    // The unnamed stream closes at the end of this statement, so the script is fully written
    // before the game opens it.
    std::ofstream(dir / "script.txt") << text;
    return Run("--headless --data-dir '" + dir.string() + "' --script '" + (dir / "script.txt").string() + "'", out);
  }
  // Asks a second process, so the answer comes from what the first one stored, not from its
  // memory.
  std::string Agreed() {
    std::string out;
    Run("--data-dir '" + dir.string() + "' prefs get PolicyAgreed", out);
    return out;
  }
};

TEST_F(FirstStart, ThePanelHoldsTheSplashUntilAcceptedThenTheGameGoesOnAndLaterStartsSkipIt) {
  std::string out;
  ASSERT_EQ(Script("frames 1\nwait 6\ndump active_scene\ntap OnClickContinueButton\n"
                   "wait-until active_scene==\"MainMenu\" 15\ndump active_scene\n",
                   out),
            0)
      << out;
  EXPECT_NE(out.find(R"({"active_scene":"Splash"})"), std::string::npos) << out;
  EXPECT_NE(out.find(R"({"active_scene":"MainMenu"})"), std::string::npos) << out;
  EXPECT_EQ(Agreed(), "1\n");

  // A later start: no panel to press, the splash goes on by itself.
  out.clear();
  // Exit code 1 is the expected result: the menu is reached without a tap, and the script then
  // fails on a button that is no longer there.
  ASSERT_EQ(Script("frames 1\nwait-until active_scene==\"MainMenu\" 15\ntap OnClickContinueButton\n", out), 1) << out;
  EXPECT_NE(out.find("OnClickContinueButton"), std::string::npos) << out;
}

TEST_F(FirstStart, DecliningQuitsAndTheNextStartAsksAgain) {
  std::string out;
  ASSERT_EQ(Script("frames 1\ntap OnClickQuitButton\nframes 30\ndump active_scene\n", out), 0) << out;
  // Declining also exits with 0, so the quit is recognised by the later dump having printed
  // nothing.
  EXPECT_EQ(out.find("active_scene"), std::string::npos) << "the game ended at the tap: " << out;
  EXPECT_NE(Agreed().find("no entry"), std::string::npos);
  out.clear();
  ASSERT_EQ(Script("frames 1\nwait 4\ndump active_scene\n", out), 0) << out;
  EXPECT_NE(out.find(R"({"active_scene":"Splash"})"), std::string::npos) << out;
}

}  // namespace
