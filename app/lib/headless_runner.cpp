#include "app/lib/headless_runner.h"

#include <csignal>
#include <iostream>
#include <memory>

#include "app/lib/demo.h"
#include "app/lib/game_setup.h"
#include "app/lib/log_file.h"
#include "app/lib/script.h"
#include "app/lib/script_control.h"
#include "app/lib/session.h"

namespace tolvan {

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int RunHeadless(const AppOptions& options) {
  // Read and check the script, and make the control socket, before touching the store,
  // so a bad script or a path in use changes nothing.
  std::unique_ptr<CommandSource> commands;
  std::string error;
  if (!OpenCommands(options, commands, error)) {
    std::cerr << "tolvan: " << error << "\n";
    return 2;
  }
  Game game = MakeGame(options, error);
  if (!game.world) {
    std::cerr << "tolvan: " << error << "\n";
    return 2;
  }
  World& w = *game.world;
  RouteLog(w, options.dataDir, options.verbose);
  if (options.demo) {
    int rc = RunDemo(w, std::cout);
    return ReportFailedWrites(w, std::cerr) && rc == 0 ? 1 : rc;
  }

  // No window, no sound: nothing to poll or draw, and frames as fast as they run.
  Session session(w, {});
  // Nothing but the commands moves time on here: with none running, wait for the next.
  session.SetCommands(commands.get(), /*waitForCommands=*/true);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  Session::Status status = Session::Status::Running;
  while (!gStop && status == Session::Status::Running) status = session.Tick(Session::kStep);
  int rc = 0;
  if (gStop && commands && status == Session::Status::Running) {
    // Cut short: the commands did not all run, so the run did not pass.
    std::cerr << "tolvan: stopped by a signal before the commands ended\n";
    rc = 1;
  } else {
    rc = session.ReportEnd(status, options.scriptFile, std::cerr);
  }
  return ReportFailedWrites(w, std::cerr) ? 1 : rc;
}

}  // namespace tolvan
