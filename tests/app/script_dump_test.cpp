// The dump's camera and traffic fields as a script sees them in the real game: the view
// button steps the camera through its views, and a map without a traffic pool counts none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the script headless in a fresh data folder; the dumps it printed, in order.
std::vector<json> RunScript(const std::string& script, int& status, std::string& out) {
  fs::path dir = fs::temp_directory_path() / ("tolvan-dump-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  // A player who has accepted the privacy policy before: the panel itself has its own tests.
  if (std::system(
          (std::string(TOLVAN_BINARY) + " --data-dir '" + dir.string() + "' prefs set PolicyAgreed 1 >/dev/null")
              .c_str()) != 0) {
    status = 127;
    return {};
  }
  std::string cmd = std::string(TOLVAN_BINARY) + " --headless --data-dir " + dir.string() + " --script " +
                    (dir / "script.txt").string() + " 2>&1";
  FILE* f = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  while (f && (n = fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
  int st = f ? pclose(f) : -1;
  status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
  fs::remove_all(dir);
  std::vector<json> dumps;
  std::stringstream ss(out);
  std::string line;
  while (std::getline(ss, line))
    if (!line.empty() && line[0] == '{') dumps.push_back(json::parse(line));
  return dumps;
}

TEST(ScriptDump, TheViewButtonCyclesTheCameraAndTheDriftTrackHasNoTraffic) {
  std::string script =
      "wait 7\ntap PickLanguageButtonEnglish\ntap PlayButton\nwait 1\ntap PlayButton\nwait 1.2\n"
      "dump camera traffic\n"  // the garage: no follow camera
      "tap FreeRide_DriftTrack\ntap TVPlay\nwait 2\ndump camera traffic\n"
      "wait-until traffic.stuck==0 1\n";
  for (int i = 0; i < 5; ++i) script += "tap ViewButton\nframes 2\ndump camera.view\n";
  int status;
  std::string out;
  auto d = RunScript(script, status, out);
  ASSERT_EQ(status, 0) << out;
  ASSERT_EQ(d.size(), 7u) << out;
  EXPECT_TRUE(d[0]["camera"].is_null());
  EXPECT_EQ(d[1]["camera"]["view"], "chase");
  EXPECT_EQ(d[1]["camera"]["position"].size(), 3u);
  EXPECT_EQ(d[1]["traffic"], (json{{"active", 0}, {"parked", 0}, {"stuck", 0}}));
  std::vector<std::string> views;
  for (size_t i = 2; i < d.size(); ++i) views.push_back(d[i]["camera.view"]);
  // No iso view on the drift track: top goes straight back to chase.
  EXPECT_EQ(views, (std::vector<std::string>{"hood", "wheel", "top", "chase", "hood"}));
}

}  // namespace
