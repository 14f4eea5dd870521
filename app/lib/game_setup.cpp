#include "app/lib/game_setup.h"

#include <unistd.h>

#include <fstream>

#include "content/scenes.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/json.h"
#include "platform/store/store.h"

namespace tolvan {

namespace {

int PhysicalMemoryMB() {
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

// The publisher's settings are optional; a file that is named must be valid JSON.
bool ReadSettings(const std::string& file, Json& out, std::string& error) {
  if (file.empty()) {
    out = Json::object();
    return true;
  }
  std::ifstream in(file);
  if (!in) {
    error = "cannot read settings '" + file + "'";
    return false;
  }
  out = Json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded() || !out.is_object()) {
    error = "settings '" + file + "' is not a JSON object";
    return false;
  }
  return true;
}

}  // namespace

Game MakeGame(const AppOptions& options, std::string& error) {
  Game g;
  Json settings;
  if (!ReadSettings(options.settingsFile, settings, error)) return {};
  auto world = std::make_unique<World>();
  World* wp = world.get();
  g.store = Store::Open(options.dataDir, error, [wp](const std::string& e) { wp->log().Error(e); });
  if (!g.store) return {};
  world->SetPrefs(g.store->prefs(), g.store->secure());
  world->device().systemMemoryMB = PhysicalMemoryMB();
  world->device().applicationVersion = TOLVAN_VERSION;
  for (const auto& [key, value] : settings.items())
    if (value.is_string()) world->device().settings[key] = value.get<std::string>();
  if (auto id = settings.find("packageIdentifier"); id != settings.end() && id->is_string())
    world->device().packageIdentifier = id->get<std::string>();
  InstallPhysics(*world);
  RegisterScenes(*world);
  world->scenes().LoadScene(0);
  g.world = std::move(world);
  return g;
}

}  // namespace tolvan
