#include "app/lib/headless_runner.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/lib/demo.h"
#include "app/lib/game_setup.h"
#include "app/lib/script.h"

namespace tolvan {

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int RunHeadless(const AppOptions& options) {
  // Read and check the script before touching the store, so a bad script changes nothing.
  std::vector<ScriptCommand> script;
  if (std::string error; !options.scriptFile.empty() && !LoadScriptFile(options.scriptFile, script, error)) {
    std::cerr << "tolvan: " << error << "\n";
    return 2;
  }
  std::string error;
  Game game = MakeGame(options, error);
  if (!game.world) {
    std::cerr << "tolvan: " << error << "\n";
    return 2;
  }
  World& w = *game.world;
  w.log().SetSink([](const std::string& line) { std::cerr << line << "\n"; });
  constexpr float kFrame = 1.0f / 60.0f;
  if (options.demo) {
    int rc = RunDemo(w, std::cout);
    return ReportFailedWrites(w, std::cerr) && rc == 0 ? 1 : rc;
  }

  if (!options.scriptFile.empty()) {
    ScriptRunner runner(w, {[&w] { w.Frame(kFrame); }, {}, {}}, std::cout);
    if (!runner.RunAll(script, error)) {
      std::cerr << "tolvan: " << options.scriptFile << ": " << error << "\n";
      return 1;
    }
    return ReportFailedWrites(w, std::cerr) ? 1 : 0;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop && !w.device().quitRequested()) w.Frame(kFrame);
  return ReportFailedWrites(w, std::cerr) ? 1 : 0;
}

}  // namespace tolvan
