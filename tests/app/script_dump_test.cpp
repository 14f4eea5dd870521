// The dump's camera and traffic fields as a script sees them in the real game: the view
// button steps the camera through its views, and a map without a traffic pool counts none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/script_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the script headless in a fresh data folder; the dumps it printed, in order.
std::vector<json> RunScript(const std::string& script, int& status, std::string& out) {
  fs::path dir = fs::temp_directory_path() / ("tolvan-dump-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (!tolvan::test::AcceptPrivacyPolicy(dir)) {
    status = 127;
    return {};
  }
  tolvan::test::ScriptRun r = tolvan::test::RunScript(dir, dir / "script.txt", script);
  fs::remove_all(dir);
  status = r.status;
  out += r.out;
  return r.dumps;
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
