#pragma once
// Builds a world ready to run the game: services plugged in, scenes registered,
// scene 0 loading. Both runners start here.
#include <memory>
#include <string>

#include "app/lib/options.h"
#include "platform/runtime/world.h"

namespace tolvan {

class Store;

struct Game {
  std::unique_ptr<World> world;
  std::shared_ptr<Store> store;
};

// Opens the store in options.dataDir (error text in `error` and nullopt-like empty
// world on failure), registers the scenes and starts the boot chain.
Game MakeGame(const AppOptions& options, std::string& error);

}  // namespace tolvan
