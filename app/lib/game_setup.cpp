#include "app/lib/game_setup.h"

#include "content/scenes.h"
#include "platform/physics/physics_world.h"
#include "platform/store/store.h"

namespace tolvan {

Game MakeGame(const AppOptions& options, std::string& error) {
  Game g;
  auto world = std::make_unique<World>();
  World* wp = world.get();
  g.store = Store::Open(options.dataDir, error, [wp](const std::string& e) { wp->log().Error(e); });
  if (!g.store) return {};
  world->SetPrefs(g.store->prefs(), g.store->secure());
  InstallPhysics(*world);
  RegisterScenes(*world);
  world->scenes().LoadScene(0);
  g.world = std::move(world);
  return g;
}

}  // namespace tolvan
