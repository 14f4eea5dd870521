// The main menu's frame while web requests wait on a server that never answers, against
// the same frame with nothing in flight: transfers live on the client's worker thread, so
// the two should match (within noise).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "app/lib/game_setup.h"
#include "platform/runtime/world.h"
#include "platform/web/curl_web_client.h"

namespace {

using namespace tolvan;

// A port whose connections the kernel completes but nobody reads: every request stalls.
struct StalledServer {
  int fd = -1;
  int port = 0;
  StalledServer() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 64) != 0) return;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~StalledServer() { close(fd); }
};

void BM_MainMenuFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int inFlight = static_cast<int>(state.range(0));
  fs::path dir = fs::temp_directory_path() / "tolvan-bench-web";
  fs::remove_all(dir);
  fs::create_directories(dir);
  AppOptions o;
  o.dataDir = dir.string();
  std::string error;
  Game g = MakeGame(o, error);
  StalledServer server;
  if (!g.world || !g.web || server.port == 0) {
    state.SkipWithError(g.world ? "no stalled server" : error.c_str());
    return;
  }
  World& w = *g.world;
  w.prefs().SetInt("PolicyAgreed", 1);  // accepted on an earlier start
  while (!(w.scenes().GetActiveScene() && w.scenes().GetActiveScene()->name == "MainMenu")) w.Frame(1 / 60.f);
  for (int i = 0; i < 120; ++i) w.Frame(1 / 60.f);  // the menu settled
  g.web->limits.timeoutSeconds = 3600;
  std::vector<WebRequest> requests;
  for (int i = 0; i < inFlight; ++i)
    requests.push_back(
        g.web->GetText("http://127.0.0.1:" + std::to_string(server.port) + "/stalled/" + std::to_string(i),
                       [](const WebResponse&) {}));
  for (auto _ : state) w.Frame(1 / 60.f);
  int pending = 0;
  for (const WebRequest& r : requests) pending += r.pending() ? 1 : 0;
  state.counters["in_flight"] = pending;  // still waiting at the end: the stall held
  requests.clear();
  g = {};
  fs::remove_all(dir);
}
BENCHMARK(BM_MainMenuFrame)->ArgName("requests")->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
