/*
 * Checks that analytics events end up on disk as whole JSON lines, and that storage trouble comes
 * back as a false result instead of stopping the program. The sink is tried first by itself,
 * against reopening, full disks, short writes, its size bound and links. After that come the
 * profile folder's on and off setting, the recorder that keeps events in memory, and the service
 * inside a World. Where a file is written, the tests read it back rather than rely on the sink's
 * word.
 */
#include "platform/analytics/jsonl_file_sink.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/analytics/analytics_service.h"
#include "platform/runtime/json.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the chosen name over the X's in place, so it needs a string it may change.
    std::string t = (fs::temp_directory_path() / "tolvan-analytics-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// getline drops the line ends, so a last line without its newline looks the same as a whole one
// here. A file that cannot be opened gives an empty list.
std::vector<std::string> Lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(JsonlFileSink, AppendsOneJsonLinePerEventAcrossOpenings) {
  TempDir dir;
  fs::path file = dir.path / "events.jsonl";
  {
    JsonlFileSink sink(file.string());
    EXPECT_TRUE(sink.Report("ValidSDK"));
    EXPECT_TRUE(sink.Report("quote \" and \n line"));
  }
  JsonlFileSink again(file.string());
  // The byte 0xff never occurs in valid UTF-8. The event must still be accepted, and its line must
  // still parse as JSON.
  EXPECT_TRUE(again.Report(std::string("bad \xff utf-8")));
  auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Json::parse(lines[0])["event"], "ValidSDK");
  EXPECT_EQ(Json::parse(lines[1])["event"], "quote \" and \n line");
  // The bound tells milliseconds from seconds: a clock value in seconds would be about a thousand
  // times smaller.
  EXPECT_GT(Json::parse(lines[2])["time_ms"].get<int64_t>(), 1'600'000'000'000);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(JsonlFileSink, AFullDiskOrAMissingFolderIsReportedNotFatal) {
  // This device opens normally and then refuses every write for lack of space, which separates a
  // failed write from a failed open.
  JsonlFileSink full("/dev/full");
  ASSERT_TRUE(full.open());
  EXPECT_FALSE(full.Report("InValidDevice"));
  EXPECT_NE(full.lastError().find("No space left"), std::string::npos) << full.lastError();
  EXPECT_FALSE(full.Report("again"));
  EXPECT_EQ(full.failures(), 2u);

  JsonlFileSink nowhere("/nonexistent-folder/events.jsonl");
  EXPECT_FALSE(nowhere.open());
  EXPECT_FALSE(nowhere.Report("ValidSDK"));
  EXPECT_NE(nowhere.lastError().find("cannot open"), std::string::npos);
}

TEST(JsonlFileSink, AWriteCutShortIsTakenBackSoTheFileHoldsWholeLines) {
  TempDir dir;
  fs::path file = dir.path / "events.jsonl";
  // In a child: a file-size limit of 120 bytes (two lines and a bit) cuts the third line short.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
    rlimit lim{120, 120};
    // The limit holds for the whole process and could not be raised again without privileges,
    // hence the child.
    setrlimit(RLIMIT_FSIZE, &lim);
    JsonlFileSink sink(file.string());
    int kept = 0;
    for (int i = 0; i < 5; ++i) kept += sink.Report("event number " + std::to_string(i)) ? 1 : 0;
    // The verdict travels as the exit code, since a failed check in the child would not reach the
    // parent's test run. _exit also skips the exit handlers and buffered output copied from the
    // parent.
    _exit(kept == 2 && sink.failures() == 3 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& l : lines) EXPECT_NO_THROW(Json::parse(l)) << l;
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // Reads the raw bytes, because Lines would not notice a last line that lacks its newline.
  EXPECT_EQ(all.back(), '\n');
}

TEST(JsonlFileSink, StaysWithinItsBoundMovingTheOlderLinesAside) {
  TempDir dir;
  fs::path file = dir.path / "events.jsonl";
  constexpr uint64_t kCap = 400;
  JsonlFileSink sink(file.string(), kCap);
  // A hundred events overrun 400 bytes many times over, so the lines are moved aside repeatedly,
  // not just once.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(sink.Report("event " + std::to_string(i))) << sink.lastError();
  EXPECT_LE(fs::file_size(file), kCap);
  EXPECT_LE(fs::file_size(file.string() + ".1"), kCap);
  // The newest event is last in the live file, and the two files run on without a gap.
  auto now = Lines(file), older = Lines(file.string() + ".1");
  ASSERT_FALSE(now.empty());
  ASSERT_FALSE(older.empty());
  EXPECT_EQ(Json::parse(now.back())["event"], "event 99");
  std::string lastOld = Json::parse(older.back())["event"], firstNow = Json::parse(now.front())["event"];
  // substr(6) skips "event " and leaves the number. If the older file ends at 95, the live one
  // must begin at 96.
  EXPECT_EQ(std::stoi(lastOld.substr(6)) + 1, std::stoi(firstNow.substr(6)));
  EXPECT_FALSE(fs::exists(file.string() + ".2"));
}

TEST(JsonlFileSink, ALinkPlantedWhereTheFileGoesIsNotFollowed) {
  TempDir dir;
  fs::path target = dir.path / "elsewhere", file = dir.path / "events.jsonl";
  std::ofstream(target) << "";
  fs::create_symlink(target, file);
  JsonlFileSink sink(file.string());
  EXPECT_FALSE(sink.Report("ValidSDK"));
  // Besides the refused report, the link's target must still be empty, so nothing was written
  // through it.
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(ProfileAnalytics, InTheProfileFolderUnlessTheSettingsSwitchItOff) {
  TempDir dir;
  // An empty setting counts as on. Each pass opens the same file again and adds one line, which
  // makes the three counted below.
  for (const char* on : {"", "true", "1"}) {
    auto sink = OpenProfileAnalytics(dir.path.string(), on);
    ASSERT_NE(sink, nullptr) << on;
    EXPECT_TRUE(sink->Report("ValidDevice"));
  }
  EXPECT_EQ(Lines(dir.path / "analytics.jsonl").size(), 3u);
  EXPECT_EQ(OpenProfileAnalytics(dir.path.string(), "false"), nullptr);
}

TEST(RecordingAnalytics, KeepsEventsInOrder) {
  RecordingAnalytics a;
  AnalyticsSink& sink = a;
  sink.Report("ValidSDK");
  sink.Report("Cross Promo Ad Clicked");
  EXPECT_EQ(a.events(), (std::vector<std::string>{"ValidSDK", "Cross Promo Ad Clicked"}));
}

}  // namespace
}  // namespace tolvan

namespace tolvan {
namespace {

TEST(AnalyticsService, OnInTheProfileFolderOrAbsentWhenSwitchedOff) {
  TempDir dir;
  {
    World w;
    AddProfileAnalytics(w, dir.path.string());
    // Runs one frame so the service can start before it is looked up.
    w.Frame(1.0f / 60);
    AnalyticsService* a = AnalyticsService::Instance.in(w);
    ASSERT_NE(a, nullptr);
    a->Report("ValidSDK");
    EXPECT_EQ(a->reported(), 1u);
    // Read while the service is still alive, so the line must be in the file once Report returns,
    // not only at shutdown.
    ASSERT_EQ(Lines(dir.path / "analytics.jsonl").size(), 1u);
  }
  World off;
  off.device().settings["analytics"] = "false";
  AddProfileAnalytics(off, dir.path.string());
  off.Frame(1.0f / 60);
  // Switched off, there is no service to find, so code that reports events has to allow for a null
  // Instance.
  EXPECT_EQ(AnalyticsService::Instance.in(off), nullptr);
}

}  // namespace
}  // namespace tolvan
