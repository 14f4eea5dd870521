// The dialog bar and the story screen in the real game: the binary driven by a script
// from the menu into the first drift level's intro in either language, and the level's
// own lines in a scene the game builds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/run/run_texts.h"
#include "dialog/text_delay.h"
#include "dialog/utf8_letters.h"
#include "tests/run/run_fixture.h"
#include "tests/support/script_run.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

class DialogScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tolvan-dialog-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the script headless; its exit status, and what it printed on stdout.
  int Run(const std::string& script, std::string& out) {
    if (!test::AcceptPrivacyPolicy(dir)) return -1;
    test::ScriptRun r = test::RunScript(dir, dir / "script.txt", script, "", dir / "stderr.txt");
    out += r.out;
    return r.status;
  }
  fs::path dir;
};

constexpr const char* kBar = "RunCanvas/DownBar/DialogBar";

std::string IntoFirstLevel(const std::string& languageButton) {
  return "wait 7\ntap " + languageButton +
         "\ntap PlayButton\nwait 1\ntap PlayButton\nwait 1.2\ntap NextChannel\ntap Level1\ntap TVPlay\n";
}
std::string UntilContinue(const Words& label, bool english) {
  return std::string("wait-until texts.") + kBar + "/continuebtn/Text==\"" + (english ? label.en : label.ar) +
         "\" 10\n";
}
std::string DumpLine() { return std::string("dump texts.") + kBar + "/DlgBar_Text\n"; }
std::string Shown(const std::string& line) {
  return std::string("\"texts.") + kBar + "/DlgBar_Text\":\"" + line + "\"";
}

// The intro's bar types MR.TAVO's first line, CONTINUE types the second, and the last
// CONTINUE puts the bar away.
TEST_F(DialogScript, IntroBarTypesBothLinesInEitherLanguageAndContinueClosesIt) {
  namespace t = intro_dialog_text;
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Arabic");
    const std::string first = english ? t::kLines[0][0].en : t::kLines[0][0].ar;
    const std::string second = english ? t::kLines[0][1].en : t::kLines[0][1].ar;
    std::string s = IntoFirstLevel(english ? "PickLanguageButtonEnglish" : "PickLanguageButtonArabic");
    s += UntilContinue(t::kContinue, english) + DumpLine();
    s += "tap continuebtn\n" + DumpLine();
    s += UntilContinue(t::kContinue, english) + DumpLine();
    s += "tap continuebtn\ndump objects\n";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string out;
    ASSERT_EQ(Run(s, out), 0) << out;
    const size_t a = out.find(Shown(first));
    ASSERT_NE(a, std::string::npos) << out;
    // The second line starts over from its first character, nothing of the first left.
    // (the tap's own frame typed one more)
    const auto letters = SplitCharacters(second);
    const size_t b = out.find(Shown(letters[0] + letters[1]), a);
    EXPECT_NE(b, std::string::npos);
    const size_t c = out.find(Shown(second), a);
    ASSERT_NE(c, std::string::npos);
    const std::string last = out.substr(out.rfind("{\"objects\""));
    EXPECT_EQ(last.find(kBar), std::string::npos);
    EXPECT_NE(last.find("\"RunCanvas/DownBar\""), std::string::npos);  // the cinematic bar itself stays
  }
}

TEST_F(DialogScript, SkippingTheIntroTakesTheBarAwayMidLine) {
  std::string s = IntoFirstLevel("PickLanguageButtonEnglish");
  s += std::string("wait-until texts.") + kBar + "/DlgBar_Text==\"MR.TAVO\" 10\n";
  s += "tap SkipIntroButton\nframes 2\ndump objects\n";
  std::string out;
  ASSERT_EQ(Run(s, out), 0) << out;
  EXPECT_EQ(out.find(kBar), std::string::npos);
}

// The story types out from the main menu; OK comes after 3 s and closes it, SKIP closes
// it at once (one SKIP, however often STORY was tapped).
TEST_F(DialogScript, StoryScreenTypesAndClosesBySkipOrOk) {
  const std::string story = "texts.StoryScreen/Dim/Card/Story";
  std::string s = "wait 7\ntap PickLanguageButtonEnglish\ntap StoryButton\ndump " + story + "\n";
  s += "wait 1\ndump " + story + "\nwait-until texts.StoryScreen/Dim/Card/StoryOk/Text==\"OK\" 2.5\n";
  s += "tap StoryOk\nframes 1\ndump objects\n";
  s += "tap StoryButton\ntap StoryButton\ntap StorySkip\nframes 1\ndump objects\ntap StoryButton\nwait 1\ndump " +
       story + "\n";
  std::string out;
  ASSERT_EQ(Run(s, out), 0) << out;
  EXPECT_NE(out.find("{\"" + story + "\":\"T\"}"), std::string::npos) << out;
  EXPECT_NE(out.find("{\"" + story + "\":\"Tolvan is a\"}"), std::string::npos) << out;
  // Both closings leave nothing of the screen.
  for (size_t at = out.find("{\"objects\""), k = 0; k < 2; at = out.find("{\"objects\"", at + 1), ++k) {
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at, out.find('\n', at) - at).find("StoryScreen"), std::string::npos) << k;
  }
  // Opened again, it types from the start.
  EXPECT_NE(out.rfind("{\"" + story + "\":\"Tolvan is a\"}"), out.find("{\"" + story + "\":\"Tolvan is a\"}"));
}

// Each level's intro carries its own lines; a stored level that names none plays
// level 0, and so do its lines.
TEST(IntroDialog, CarriesTheStoredLevelsLines) {
  namespace t = intro_dialog_text;
  for (int level : {3, 9, 42}) {
    testing::RealGame g("dialog" + std::to_string(level));
    ASSERT_TRUE(g.Drive(1, level));
    g.Seconds(0.1);
    const int shown = level < 10 ? level : 0;
    auto bars = g.world().FindObjectsOfType<TextDelay>();
    ASSERT_EQ(bars.size(), 1u) << level;
    ASSERT_EQ(bars[0]->message.size(), 2u);
    EXPECT_EQ(bars[0]->message[0], t::kLines[shown][0].ar) << level;
    EXPECT_EQ(bars[0]->message[1], t::kLines[shown][1].ar) << level;
    EXPECT_TRUE(bars[0]->isActiveAndEnabled());
  }
}

}  // namespace
}  // namespace tolvan
