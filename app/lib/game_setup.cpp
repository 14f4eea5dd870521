#include "app/lib/game_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "content/game_scenes.h"
#include "platform/analytics/analytics_service.h"
#include "platform/physics/physics_world.h"
#include "platform/render/picture_decode.h"
#include "platform/runtime/json.h"
#include "platform/store/store.h"
#include "platform/web/curl_web_client.h"
#include "platform/web/web_settings.h"

namespace tolvan {

namespace {

int PhysicalMemoryMB() {
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

constexpr std::streamsize kSettingsLimit = 1 << 20;

// The publisher's settings are optional; a file that is named must be a small JSON object.
bool ReadSettings(const std::string& file, Json& out, std::string& error) {
  if (file.empty()) {
    out = Json::object();
    return true;
  }
  // The type is checked on the open descriptor, without blocking on a FIFO.
  int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    error = "cannot read settings '" + file + "': " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kSettingsLimit) {
    close(fd);
    error = S_ISDIR(st.st_mode)    ? "settings '" + file + "' is a folder, not a file"
            : !S_ISREG(st.st_mode) ? "settings '" + file + "' is not a regular file"
                                   : "settings '" + file + "' is larger than 1 MiB";
    return false;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  ssize_t n = 0;
  size_t got = 0;
  while (got < text.size() && (n = read(fd, text.data() + got, text.size() - got)) > 0) got += static_cast<size_t>(n);
  close(fd);
  if (n < 0) {
    error = "cannot read settings '" + file + "': " + std::strerror(errno);
    return false;
  }
  text.resize(got);
  out = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded() || !out.is_object()) {
    error = "settings '" + file + "' is not a JSON object";
    return false;
  }
  return true;
}

}  // namespace

Game MakeGame(const AppOptions& options, std::string& error, const std::function<void()>& onBusy) {
  Game g;
  Json settings;
  if (!ReadSettings(options.settingsFile, settings, error)) return {};
  auto world = std::make_unique<World>();
  World* wp = world.get();
  // A damaged store must not stop the game: it is kept aside and a new profile starts,
  // and the main menu says so. Every other fault is refused with the files unchanged.
  // A store another program holds is waited for, saying so, before anything is shown.
  std::string movedTo;
  BusyWait busy{kBusyWaitLimit, [&onBusy] {
                  std::cerr << "tolvan: " << kBusyNotice << "\n";
                  if (onBusy) onBusy();
                }};
  g.store = Store::OpenRecovering(
      options.dataDir, {StoreFault::kDamaged}, error, movedTo, [wp](const std::string& e) { wp->log().Error(e); },
      nullptr, busy);
  if (!g.store) return {};
  if (!movedTo.empty())
    std::cerr << "tolvan: the profile store was damaged; it was kept as '" << movedTo
              << "' and a new profile was started\n";
  for (const std::string& w : g.store->warnings()) std::cerr << "tolvan: " << w << "\n";
  world->SetPrefs(g.store->prefs(), g.store->secure());
  world->device().systemMemoryMB = PhysicalMemoryMB();
  world->device().applicationVersion = TOLVAN_VERSION;
  // Texts as they stand; other values (the ad networks' test knobs, switches) as their JSON.
  for (const auto& [key, value] : settings.items())
    world->device().settings[key] = value.is_string() ? value.get<std::string>() : value.dump();
  // For tests of the memory gates: the device's memory as the settings say, when it is sane.
  if (auto mem = settings.find("deviceMemoryMB");
      mem != settings.end() && mem->is_number_integer() && mem->get<int64_t>() > 0 && mem->get<int64_t>() < (1 << 30))
    world->device().systemMemoryMB = static_cast<int>(mem->get<int64_t>());
  if (auto v = settings.find("applicationVersion"); v != settings.end() && v->is_string())
    world->device().applicationVersion = v->get<std::string>();
  CurlSettings web;
  web.decodePicture = DecodePicture;
  g.web = std::make_shared<CurlWebClient>(*world, web);
  g.web->limits = WebLimitsFromSettings(world->device().settings);
  if (auto id = settings.find("packageIdentifier"); id != settings.end() && id->is_string())
    world->device().packageIdentifier = id->get<std::string>();
  AddProfileAnalytics(*world, options.dataDir);
  InstallPhysics(*world);
  RegisterScenes(*world);
  world->scenes().LoadScene(0);
  g.world = std::move(world);
  return g;
}

bool ReportFailedWrites(World& world, std::ostream& err) {
  const StoreStatus& st = world.prefs().status();
  if (st.failedWrites == 0) return false;
  err << "tolvan: " << st.failedWrites << " profile write(s) did not land (" << st.lastFailure
      << "); progress was not saved\n";
  return true;
}

}  // namespace tolvan
