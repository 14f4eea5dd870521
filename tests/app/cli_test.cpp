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

#include "tests/store/lock_holder.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one run. A status of -1 means the shell could not be started, 128 means it ended by a
// signal, and otherwise it is the exit code. Since out merges both streams, a test can look for an
// error message without caring which stream carried it.
struct Result {
  int status = -1;
  std::string out;  // stdout and stderr together
};

// Runs the binary through popen and so through a shell: args is split and unquoted there, which
// lets a test pass '' as an empty argument, but a path with spaces would come apart. The call
// blocks until the run ends.
Result RunTolvan(const std::string& args) {
  // A leading "timeout N" bounds a run that must not hang.
  std::string cmd = std::string(TOLVAN_BINARY) + " " + args + " 2>&1";
  if (args.rfind("timeout ", 0) == 0) {
    // "timeout " fills positions 0 to 7, so the search starts at the number. For "timeout 10
    // --bogus" it finds the space at 10, and the binary goes between "timeout 10" and " --bogus".
    // There must be a space after the number, or substr throws.
    size_t sp = args.find(' ', 8);
    cmd = args.substr(0, sp) + " " + TOLVAN_BINARY + args.substr(sp) + " 2>&1";
  }
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  // The output is read to its end before pclose: closing the pipe earlier would cut off a run that
  // is still printing. Appending by count keeps NUL bytes.
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  // pclose returns a wait status, not an exit code, so it has to be unpacked. 128 is not zero, so
  // a run ended by a signal fails the checks for success.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
  return r;
}

// Gives each test a data folder of its own. Runs within one test share that folder, which is how
// the tests stand in for closing the game and starting it again.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("tolvan-cli-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left under the same name by an earlier process would bring its old profile along.
    // Removing a path that does not exist is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // GoogleTest calls this even when an ASSERT ended the test body early, so the folder goes in
  // that case too.
  void TearDown() override { fs::remove_all(dir); }
  // Every call writes the same file, so a later script replaces an earlier one: run the arguments
  // before making others with a different script. The temporary stream closes at the end of its
  // statement, so the text is on disk before the path is returned.
  std::string Script(const std::string& text) {
    fs::path p = dir / "script.txt";
    std::ofstream(p) << text;
    return p.string();
  }
  // A player who accepted the privacy policy on an earlier start (the panel has tests of its own).
  void AcceptedBefore() {
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    Result r = RunTolvan("--data-dir " + dir.string() + " prefs set PolicyAgreed 1");
    ASSERT_EQ(r.status, 0) << r.out;
  }
  // Building the arguments already writes the script file, as a side effect of Script.
  std::string Headless(const std::string& script) {
    return "--headless --data-dir " + dir.string() + " --script " + Script(script);
  }
  // The JSON lines of a run's output.
  static std::vector<nlohmann::json> Dumps(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::stringstream ss(out);
    std::string line;
    // Lines that do not start with a brace, such as messages, are skipped, so the nth element is
    // the nth dump of the script. A line that starts with a brace but is not valid JSON makes
    // parse throw, which fails the test.
    while (std::getline(ss, line))
      if (!line.empty() && line[0] == '{') v.push_back(nlohmann::json::parse(line));
    return v;
  }
  fs::path dir;
};

TEST_F(Cli, BootsToTheMainMenuAndTapsIntoTheGarage) {
  AcceptedBefore();
  Result r = RunTolvan(Headless("wait 7\ndump\ntap PickLanguageButtonArabic\ntap PlayButton\nframes 20\ndump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto d = Dumps(r.out);
  // An ASSERT, because reading d[1] from a shorter vector would be undefined behaviour. The other
  // size checks guard their indexing in the same way.
  ASSERT_EQ(d.size(), 2u) << r.out;
  EXPECT_EQ(d[0]["active_scene"], "MainMenu");
  // The whole array is compared, so a scene from the boot that was still loaded would fail here.
  EXPECT_EQ(d[0]["scenes"], nlohmann::json::array({"MainMenu"}));
  EXPECT_EQ(d[0]["time_scale"], 1.0);
  bool hasProfile = false;
  // The comparison is for the exact path; a child such as PlayerInventory/Something does not
  // count.
  for (auto& o : d[0]["objects"]) hasProfile |= o == "PlayerInventory";
  EXPECT_TRUE(hasProfile);
  EXPECT_EQ(d[1]["active_scene"], "Garage");
  // Arabic chosen at the first start's question.
  EXPECT_EQ(d[1]["texts"]["GarageCanvas/BaseUI/TopBar/Title"], "الكراج");
}

// Four dumps follow the player: the language question, the menu in Arabic, the settings after the
// switch to English, and the menu once they are closed. A second run in the same folder then shows
// what was stored.
TEST_F(Cli, NewProfileChoosesArabicThenSwitchesToEnglishInSettingsAndKeepsItAfterARestart) {
  AcceptedBefore();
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
  // Absence is asked with contains, because operator[] on a missing key of a mutable json object
  // would insert a null there.
  EXPECT_FALSE(d[0]["texts"].contains(main + "PlayButton/Text"));
  // Arabic chosen: the menu in Arabic, stored as 0.
  EXPECT_EQ(d[1]["texts"][main + "PlayButton/Text"], "العب");
  EXPECT_FALSE(d[1]["texts"].contains(main + "PlayButton/TextEn"));
  EXPECT_FALSE(d[1]["texts"].contains("MainMenuCanvas/LanguagePopup/LanguageDim/Box/ChooseEnglish"));
  EXPECT_EQ(d[1]["prefs"]["TR_LKENC"], 0);
  EXPECT_EQ(d[1]["prefs"]["QualitySetting"], 1);
  // English from the settings.
  EXPECT_EQ(d[2]["texts"][settings + "HeaderEn"], "SETTINGS");
  // The two languages have separate text objects, so a switch has to hide one as well as show the
  // other; hence the checks in pairs.
  EXPECT_FALSE(d[2]["texts"].contains(settings + "Header"));
  EXPECT_EQ(d[2]["prefs"]["TR_LKENC"], 1);
  EXPECT_EQ(d[3]["texts"][main + "PlayButton/TextEn"], "PLAY");
  EXPECT_FALSE(d[3]["texts"].contains(main + "PlayButton/Text"));

  // The next start asks nothing and opens in English.
  Result again = RunTolvan(Headless("wait 7\ndump\n"));
  // This second script taps no language button, so English can only come from the value the first
  // run stored.
  ASSERT_EQ(again.status, 0) << again.out;
  auto e = Dumps(again.out);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]["texts"][main + "PlayButton/TextEn"], "PLAY");
  EXPECT_FALSE(e[0]["texts"].contains("MainMenuCanvas/LanguagePopup/LanguageDim/Box/ChooseEnglish"));
}

TEST_F(Cli, BadScriptsFailClearlyBeforeTouchingTheStore) {
  // The message is searched for as a part of the output, so some entries stop before the end of
  // the full text. The NUL byte is added as a std::string of length 1, because a plain literal
  // would end at it.
  struct Case {
    std::string script, message;
  } cases[] = {
      {"frames 10\njump 3\n", "line 2: unknown command 'jump'"},
      {"frames ten\n", "line 1: frames wants a whole number"},
      {"hold rocket 1\n", "line 1: unknown control 'rocket'"},
      {"wait\n", "line 1: usage: wait SECONDS"},
      {"autopilot maybe\n", "line 1: autopilot wants on or off"},
      {"hold gas+ 1\n", "line 1: empty control name in 'gas+'"},
      {"hold gas++left 1\n", "line 1: empty control name"},
      {"touch GasButton\n", "line 1: usage: touch NAME SECONDS"},
      {"touch GasButton soon\n", "line 1: touch wants a number of seconds"},
      {"frames 1\n" + std::string(5000, 'x') + "\n", "line 2: longer than 4096 characters"},
      {"frames 1\nframes 2" + std::string(1, '\0') + "\n", "line 2: holds a NUL byte"},
      {"steer 1.5\n", "line 1: steer wants a number from -1 to 1"},
      {"throttle full\n", "line 1: throttle wants a number from -1 to 1"},
      {"dump car speed\n", "line 1: 'speed' is no dump field"},
      {"wait-until frame>10\n", "line 1: usage: wait-until EXPRESSION SECONDS"},
      {"wait-until frame 10\n", "line 1: no comparison in 'frame'"},
      {"wait-until cars.speed_kmh>1 5\n", "line 1: 'cars' is no dump field (scenes, active_scene"},
      {"wait-until car..speed_kmh>1 5\n", "line 1: empty part in the path 'car..speed_kmh'"},
      {"wait-until active_scene==Garage 5\n", "line 1: 'Garage' is no value: a number, a \"string\""},
      {"wait-until car>null 5\n", "line 1: < <= > >= compare numbers or strings, not null"},
      {"wait-until frame>1 forever\n", "line 1: wait-until wants a number of seconds"},
  };
  for (auto& c : cases) {
    Result r = RunTolvan(Headless(c.script));
    EXPECT_NE(r.status, 0) << c.script;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // The folder is shared by all cases, so a store made by one case would also fail those after
    // it.
    EXPECT_FALSE(fs::exists(dir / "prefs.db")) << c.script;
  }
}

TEST_F(Cli, ScriptFilesThatAreNoScriptsAreRefused) {
  struct Case {
    std::string file, message;
  } cases[] = {
      {"/dev/zero", "larger than 1 MiB"},  // endless: the read stops at the bound
      {dir.string(), "it is a folder"},
  };
  for (auto& c : cases) {
    // Put together by hand, since Headless would write a script file and pass that path instead of
    // the one under test.
    Result r = RunTolvan("--headless --data-dir " + dir.string() + " --script " + c.file);
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_NE(r.out.find("cannot read script '" + c.file + "': " + c.message), std::string::npos) << r.out;
  }
  // A byte-order mark, as some editors write, is not part of the first command.
  Result r =
      RunTolvan(Headless("\xEF\xBB\xBF"
                         "frames 2\ndump\n"));
  // The literal above is split after \xBF because a hex escape takes in every hex digit that
  // follows, and the f of frames is one. Frame 2 in the dump shows that the first command was
  // understood despite the mark.
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(Dumps(r.out).size(), 1u);
  EXPECT_EQ(Dumps(r.out)[0]["frame"], 2);
}

// Straight into a run by the loading screen, then the gas pedal held as a thumb would.
TEST_F(Cli, LoadStartsARunAndTouchHoldsThePedalTheCarReads) {
  // The four dumps show the car at rest, after 2 s on the gas, 1 s after letting go, and after a
  // one-second touch of the nitro.
  AcceptedBefore();
  Result r = RunTolvan(
      Headless("wait 7\ntap PickLanguageButtonEnglish\ntap PlayButton\nframes 20\nload DriftTrack\nwait 1\ndump\n"
               "touch-down GasButton\nwait 2\ndump\ntouch-up GasButton\nwait 1\ndump\n"
               "touch NitroButton 1\ndump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 4u) << r.out;
  EXPECT_EQ(d[0]["active_scene"], "DriftTrack");
  // Outside a drive the car field can be null, so this has to hold before its members are read.
  ASSERT_TRUE(d[0]["car"].is_object()) << d[0]["car"];
  EXPECT_LT(d[0]["car"]["speed_kmh"].get<double>(), 1);
  EXPECT_EQ(d[0]["car"]["wheels_on_ground"], 4);
  EXPECT_EQ(d[0]["car"]["last_impact"], nullptr);
  EXPECT_EQ(d[1]["car"]["inputs"]["throttle"], 1.0) << "the car reads the pedal the script holds";
  EXPECT_GT(d[1]["car"]["speed_kmh"].get<double>(), 20);
  // Compares the third coordinate of the two positions: the car must have moved more than 5 units
  // along that axis, not merely report a speed.
  EXPECT_GT(d[1]["car"]["position"][2].get<double>(), d[0]["car"]["position"][2].get<double>() + 5);
  EXPECT_EQ(d[2]["car"]["inputs"]["throttle"], 0.0) << "let go";
  // Anything from 78 to 82 passes, which leaves room for the frames around the touch.
  EXPECT_NEAR(d[3]["car"]["nitro"].get<double>(), 80, 2) << "a second of nitro from a full tank";
  EXPECT_TRUE(d[3]["fills"].contains("GameplayCanvas/HealthBarTrack/HealthBarFill")) << d[3]["fills"];
  EXPECT_TRUE(d[3]["animators"].is_object());
  // Only the presence of these keys is checked, as their values depend on how the drive went.
  for (const char* key : {"slip_angle_deg", "heading_deg", "gear", "rpm", "health"})
    EXPECT_TRUE(d[3]["car"].contains(key)) << key;

  r = RunTolvan(Headless("wait 7\ntap PlayButton\nframes 20\nload Nowhere\n"));  // the language is chosen by now
  // Exit status 1 goes with a command that fails while the script runs; files and options refused
  // at the start give 2 in the tests below and above.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("line 4: no scene named 'Nowhere' (Splash, Preload, MainMenu, Garage, DriftTrack, City)"),
            std::string::npos)
      << r.out;
  // Garage is a known scene, but after one frame the game is still in Splash. The error concerns
  // the scene that is active, not the one asked for.
  r = RunTolvan(Headless("frames 1\nload Garage\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("line 2: the active scene 'Splash' has no loading screen"), std::string::npos) << r.out;
}

// wait-until runs frames until its condition holds on the dump, checked before the first
// frame and after each; past its time-out (unscaled game seconds) it fails the script.
TEST_F(Cli, WaitUntilRunsFramesUntilTheDumpMatches) {
  AcceptedBefore();
  // The first wait stops at frame 90 exactly; the second, the same condition written with spaces,
  // finds it true and runs nothing. The two null waits at the end must also pass at once, so the
  // last two dumps carry the same frame.
  Result r =
      RunTolvan(Headless("wait-until frame>=90 10\ndump frame\nwait-until frame >= 90 10\ndump frame\n"
                         "wait-until active_scene == \"MainMenu\" 15\ndump active_scene frame\n"
                         "wait-until texts.NoSuchObject/Label==null 1\nwait-until car==null 1\ndump frame\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 4u) << r.out;
  // Comparing the whole object also proves that dump with a field name prints that field and
  // nothing else.
  EXPECT_EQ(d[0], nlohmann::json({{"frame", 90}}));
  EXPECT_EQ(d[1]["frame"], 90) << "already true: no frame run";
  EXPECT_EQ(d[2]["active_scene"], "MainMenu");
  EXPECT_EQ(d[3]["frame"], d[2]["frame"]) << "absent and null fields compare equal to null at once";
  // The paths wait-until reads, dump prints: each value keyed by its path as written.
  r = RunTolvan(Headless("wait-until active_scene==\"MainMenu\" 15\ndump scenes.0 car.speed_kmh time_scale\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The wait ends on the first frame where MainMenu is active, and Preload is still first in the
  // list of scenes then. With no car, a path through the car gives null instead of an error.
  EXPECT_EQ(Dumps(r.out).at(0),
            nlohmann::json({{"scenes.0", "Preload"}, {"car.speed_kmh", nullptr}, {"time_scale", 1}}));
  // Two frames, then one second of game time at 60 frames a second: 2 + 60 gives the frame 62
  // named in the message.
  r = RunTolvan(Headless("frames 2\nwait-until frame>1000 1\ndump\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("line 2: wait-until frame>1000: still false after 1 s of game time (frame is 62)"),
            std::string::npos)
      << r.out;
  // The dump after the failed wait must not have run.
  EXPECT_TRUE(Dumps(r.out).empty());
}

TEST_F(Cli, FailingCommandsStopTheRunWithTheirLine) {
  Result r = RunTolvan(Headless("wait 1\ntap NoSuchButton\ndump\n"));
  // The control name is looked up only when the tap runs, so this script passes the check made at
  // the start and fails in the middle of the run.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("line 2: no active, interactable control named 'NoSuchButton'"), std::string::npos) << r.out;
  EXPECT_TRUE(Dumps(r.out).empty());
  // A valid command that headless mode cannot carry out: it fails when it is reached.
  r = RunTolvan(Headless("screenshot shot.png\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("screenshot needs the windowed game"), std::string::npos) << r.out;
}

TEST_F(Cli, MissingDataFolderOrScriptIsAClearError) {
  // The data folder must exist beforehand; the game does not create it, and the message has to
  // name it.
  Result r = RunTolvan("--headless --data-dir " + (dir / "absent").string() + " --script " + Script("frames 1\n"));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("absent"), std::string::npos) << r.out;
  r = RunTolvan("--headless --data-dir " + dir.string() + " --script " + (dir / "none.txt").string());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("cannot read script"), std::string::npos) << r.out;
  // No data folder is given, so the unknown argument must be refused before a profile is looked
  // for.
  r = RunTolvan("--bogus");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("unknown argument '--bogus'"), std::string::npos);
}

TEST_F(Cli, BadOptionsAndUnusableFilesAreClearErrorsThatDoNotHang) {
  // The bad key file gets a folder of its own, so the cases that use the test's main folder do not
  // run into it.
  fs::create_directory(dir / "fifo");
  // Opening a FIFO to read blocks until something opens it for writing, and nothing here does. A
  // program that opened it like an ordinary file would hang.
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
    // If the limit is reached, timeout exits with 124, so a hang shows up as a wrong status
    // instead of stalling the whole test run.
    Result r = RunTolvan("timeout 10 " + args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
  }
}

// Empty values would fall back to the player's own profile (`prefs wipe` included) or to
// no settings: both are refused before anything is opened or made.
TEST_F(Cli, EmptyDataFolderOrSettingsAreRefusedAndTouchNothing) {
  const fs::path home = dir / "xdg";
  // The child processes inherit this variable, so a fall back to the player's default profile
  // would land in this folder, which is deliberately not created. Only EXPECTs stand between here
  // and unsetenv, as an ASSERT would return early and leave the variable set for later tests.
  ASSERT_EQ(setenv("XDG_DATA_HOME", home.c_str(), 1), 0);
  // The shell turns '' into an empty argument, so the program does receive the option with an
  // empty value.
  const std::pair<std::string, const char*> cases[] = {
      {"--data-dir '' prefs wipe", "--data-dir \"\" names no folder"},
      {"--data-dir '' prefs dump", "--data-dir \"\" names no folder"},
      {"--headless --data-dir '' --script " + Script("frames 1\n"), "--data-dir \"\" names no folder"},
      {"--headless --settings '' --data-dir " + dir.string() + " --script " + Script("frames 1\n"),
       "--settings \"\" names no file"},
  };
  for (auto& [args, message] : cases) {
    Result r = RunTolvan("timeout 10 " + args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
    EXPECT_FALSE(fs::exists(home)) << args;
    // This matters most for the last case, which names a real data folder: the empty settings
    // value has to be refused before the store in it is made.
    EXPECT_FALSE(fs::exists(dir / "prefs.db")) << args;
  }
  unsetenv("XDG_DATA_HOME");
}

// Another program holding the profile past SQLite's own wait: the game and `prefs` say so
// and wait for it instead of refusing to start.
TEST_F(Cli, AProfileAnotherProgramHoldsIsWaitedFor) {
  // Creates the store, so that there is a file to lock, and puts in a value that must survive both
  // waits.
  Result r = RunTolvan("--data-dir " + dir.string() + " prefs set TR_CKENC 321");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string runs[] = {
      Headless("frames 1\ndump\n"),
      "--data-dir " + dir.string() + " prefs set Mode 1",
  };
  for (const std::string& args : runs) {
    tolvan::testing::LockHolder other((dir / "prefs.db").string(), false);
    ASSERT_TRUE(other.held());
    // The release is set going before the run, because RunTolvan blocks: the game can only finish
    // if the lock goes away meanwhile.
    other.ReleaseAfter(std::chrono::milliseconds(3000));
    r = RunTolvan("timeout 60 " + args);
    // Checked after the run, so the lock was gone by the time the run had ended.
    EXPECT_TRUE(other.released());
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("another program holds the profile; waiting"), std::string::npos) << args << "\n" << r.out;
    // The run must not get by with opening the profile read-only, as its changes would then be
    // lost.
    EXPECT_EQ(r.out.find("read-only"), std::string::npos) << r.out;
  }
  r = RunTolvan("--data-dir " + dir.string() + " prefs dump");
  auto j = nlohmann::json::parse(r.out);
  // One value was written before the locks and one during the second, so both the old data and the
  // delayed write are shown to have arrived.
  EXPECT_EQ(j["TR_CKENC"], 321) << r.out;
  EXPECT_EQ(j["Mode"], 1) << r.out;
}

// `prefs` refuses a damaged store and leaves it; the game keeps its bytes aside, starts a
// new profile and says so on the main menu.
TEST_F(Cli, DamagedStoreIsKeptAsideAndTheGameStartsANewProfile) {
  std::string garbage(3000, '\x5a');
  std::ofstream(dir / "prefs.db", std::ios::binary) << garbage;
  // SQLite finds a write-ahead log by the database's name. It has to move aside with the damaged
  // file, or it would lie beside the new store.
  std::ofstream(dir / "prefs.db-wal", std::ios::binary) << "wal bytes";
  Result r = RunTolvan("--data-dir " + dir.string() + " prefs dump");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("damaged"), std::string::npos) << r.out;

  // A new profile: the privacy panel comes first, as on any first start.
  r = RunTolvan(Headless("frames 1\ntap OnClickContinueButton\nwait 5\ndump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  fs::path kept;
  // The end of the name is not known in advance, so the file is found by its start. The -wal copy
  // shares that start and is left out, because the order of a directory listing is not specified.
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0 &&
        e.path().filename().string().find("-wal") == std::string::npos)
      kept = e.path();
  ASSERT_FALSE(kept.empty()) << r.out;
  EXPECT_NE(r.out.find(kept.string()), std::string::npos) << r.out;
  std::ifstream in(kept, std::ios::binary);
  // Compared byte for byte: the damaged store must be kept as it was, not repaired or cut short.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), garbage);
  EXPECT_TRUE(fs::exists(kept.string() + "-wal"));
  auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0]["active_scene"], "MainMenu");
  // value with a default gives an empty string if the notice is missing, so the next check fails
  // with the texts printed rather than on a type error.
  std::string notice = d[0]["texts"].value("PlayerInventory/ProfileNoticeCanvas/ProfileNotice", "");
  EXPECT_NE(notice.find(kept.filename().string()), std::string::npos) << d[0]["texts"].dump();
  // The new profile is a sound store of its own; `prefs recover` does the same for a store
  // damaged again.
  r = RunTolvan("--data-dir " + dir.string() + " prefs dump");
  EXPECT_EQ(r.status, 0) << r.out;
  // Opening the stream truncates the file, so this replaces the sound store with the same bad
  // bytes.
  std::ofstream(dir / "prefs.db", std::ios::binary) << garbage;
  r = RunTolvan("--data-dir " + dir.string() + " prefs recover");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("kept the old store as"), std::string::npos) << r.out;
  // The second recover finds the store just made by the first and must leave it alone.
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
  // Compared with a number: the text 777 from the command line must come back as an integer, not a
  // string.
  EXPECT_EQ(d[0]["prefs"]["TR_CKENC"], 777);
}

TEST_F(Cli, DemoPlaysTheFirstLevelThroughTheRealScreensAndIsPaid) {
  Result r = RunTolvan("--headless --demo --data-dir " + dir.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("demo: level 1 completed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("reward 500 cash"), std::string::npos) << r.out;
  auto at = r.out.find("drift total ");
  ASSERT_NE(at, std::string::npos) << r.out;
  // "drift total " is 12 characters long, so the number starts at at + 12; stoi stops at the first
  // character that is not a digit.
  EXPECT_GT(std::stoi(r.out.substr(at + 12)), 0) << r.out;
  // The physics state beside it, so two runs can be compared by one line.
  at = r.out.find("state hash ");
  ASSERT_NE(at, std::string::npos) << r.out;
  // "state hash " is 11 characters long. Of the 17 characters after it, the first that is no hex
  // digit must be at index 16, so the hash has exactly 16 digits: a shorter one gives a smaller
  // index, a longer one npos.
  EXPECT_EQ(r.out.substr(at + 11, 17).find_first_not_of("0123456789abcdef"), 16u) << r.out;
}

// A new player's way through the garage into level 1 and back, and the same garage
// after the game is started again.
TEST_F(Cli, GarageChoicesReachTheDriveAndComeBackAfterARestart) {
  AcceptedBefore();
  // Used for the restart. It has no language tap, because the first run has already answered that
  // question.
  const std::string intoGarage = "wait 7\ntap PlayButton\nframes 20\n";
  Result r =
      RunTolvan(Headless("wait 7\ntap PickLanguageButtonArabic\ntap PlayButton\nframes 20\n"
                         "tap freeCOinByAD2\n"
                         "tap SwitchRightSelection\ntap SwitchRightSelection\ntap PurchaseWithCoins\n"
                         "tap ColorSelection\ntap Swatch_Green\ntap Finish_Metallic\ntap ConfirmColor\n"
                         "tap RimsSettings\nwait 1.2\ntap NextRim\ntap ConfirmRims\nwait 1.2\n"
                         "tap CarSettingsMode\nwait 1.2\ntap CamberSliderUp\ntap ConfirmSettings\nwait 1.2\n"
                         "tap PlayButton\nwait 1.2\ntap NextChannel\ntap Level1\ntap TVPlay\nwait 3\ndump\n"
                         "load Garage\nframes 20\ndump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  auto d = Dumps(r.out);
  ASSERT_EQ(d.size(), 2u) << r.out;
  EXPECT_EQ(d[0]["active_scene"], "DriftTrack");
  EXPECT_EQ(d[0]["car"]["name"], "Tempest(Clone)");
  auto& prefs = d[0]["prefs"];
  EXPECT_EQ(prefs["Mode"], 1);
  // The button named Level1 is stored as 0, so the saved level number counts from zero.
  EXPECT_EQ(prefs["levelNo"], 0);
  EXPECT_EQ(prefs["TR_WBKENCTempest(Clone)"], 1);
  // Written as balance less price: 5020 must remain, the same figure the garage shows after the
  // restart.
  EXPECT_EQ(prefs["TR_CKENC"], 20020 - 15000);
  EXPECT_EQ(prefs["Tempest(Clone)TR_CC"], "29B240");
  EXPECT_EQ(prefs["Tempest(Clone)TR_CM"], 2);
  EXPECT_EQ(prefs["Tempest(Clone)TR_RIMS"], 1);
  // Only the presence of this entry is checked, so its value can change without breaking the test.
  EXPECT_TRUE(prefs.contains("Tempest(Clone)TR_CSC"));

  // Checks that the chosen car is shown and owned: its name is displayed, the play button is there
  // and the lock is not. It is used for the return from the drive and again after the restart.
  auto shownAndOwned = [](const nlohmann::json& dump) {
    EXPECT_EQ(dump["active_scene"], "Garage");
    EXPECT_EQ(dump["texts"]["WorldCanvasObject/CarNameText"], "Tempest");
    bool play = false, lock = false;
    for (auto& o : dump["objects"]) {
      play |= o == "GarageCanvas/BaseUI/PlayButton";
      lock |= o == "GarageCanvas/BaseUI/LockImage";
    }
    EXPECT_TRUE(play);
    EXPECT_FALSE(lock);
  };
  shownAndOwned(d[1]);
  EXPECT_EQ(d[1]["prefs"]["Tempest(Clone)TR_CC"], "29B240");

  r = RunTolvan(Headless(intoGarage + "dump\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  // Assigning d destroys the dumps that the reference prefs points into, so prefs must not be used
  // from here on.
  d = Dumps(r.out);
  ASSERT_EQ(d.size(), 1u) << r.out;
  // The second run buys and paints nothing, so the car, its colour and the cash can only come from
  // the store.
  shownAndOwned(d[0]);
  EXPECT_EQ(d[0]["prefs"]["Tempest(Clone)TR_CC"], "29B240");
  EXPECT_EQ(d[0]["texts"]["GarageCanvas/BaseUI/TopBar/CurrentCashText"], "5020");
}

}  // namespace

// The game's log lines go to the profile folder's file; the terminal gets them only with
// --verbose. The last start's file is kept beside it, and a link planted as the log is
// never written through.
TEST_F(Cli, TheLogGoesToTheProfileFolderAndToTheTerminalOnlyWhenVerbose) {
  AcceptedBefore();
  // Returns the whole file, or an empty string if it cannot be opened.
  auto read = [](const fs::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p).rdbuf();
    return ss.str();
  };
  const std::string boot = "wait 7\n";
  Result quiet = RunTolvan(Headless(boot));
  ASSERT_EQ(quiet.status, 0) << quiet.out;
  std::string log = read(dir / "tolvan.log");
  EXPECT_NE(log.find("ToggleSounds: 1"), std::string::npos) << log;
  EXPECT_EQ(quiet.out.find("ToggleSounds"), std::string::npos) << quiet.out;
  // Compared as a whole, so any right for the group or others fails, as would an added execute
  // bit.
  EXPECT_EQ(fs::status(dir / "tolvan.log").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  Result loud = RunTolvan("--verbose " + Headless(boot));
  ASSERT_EQ(loud.status, 0) << loud.out;
  EXPECT_NE(loud.out.find("ToggleSounds: 1"), std::string::npos) << loud.out;
  // The text was read before the second start, so this shows that the start moved the old log
  // aside unchanged instead of adding to it or overwriting it.
  EXPECT_EQ(read(dir / "tolvan.log.1"), log);

  // create_symlink fails if the name is taken, so both real files have to go first.
  fs::remove(dir / "tolvan.log");
  fs::remove(dir / "tolvan.log.1");
  fs::path elsewhere = dir / "elsewhere.txt";
  std::ofstream(elsewhere) << "keep";
  // Both names are linked to the same file, so writing through either, when the old log is moved
  // or the new one is opened, would change its text.
  fs::create_symlink(elsewhere, dir / "tolvan.log.1");
  fs::create_symlink(elsewhere, dir / "tolvan.log");
  Result linked = RunTolvan(Headless(boot));
  // The links must not keep the game from starting either.
  EXPECT_EQ(linked.status, 0) << linked.out;
  EXPECT_EQ(read(elsewhere), "keep");
}
