#pragma once
// Builds a world ready to run the game: services plugged in, scenes registered,
// scene 0 loading. Both runners start here.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/lib/options.h"
#include "platform/runtime/world.h"

namespace tolvan {

class Store;
class CurlWebClient;

struct Game {
  std::unique_ptr<World> world;
  std::shared_ptr<Store> store;
  // Last, so it goes first: transfers under way are abandoned before the world they answer.
  std::shared_ptr<CurlWebClient> web;
};

// Opens the store in options.dataDir (a damaged one is moved aside and a new profile
// started; one another program holds is waited for, up to kBusyWaitLimit, saying so on
// stderr and through `onBusy` when given), registers the scenes and starts the boot
// chain. An empty world with `error` set on failure.
Game MakeGame(const AppOptions& options, std::string& error, const std::function<void()>& onBusy = {});

// Says on `err` how many profile writes failed in this run; true when any did, so that a
// script run ends non-zero instead of passing with progress lost.
bool ReportFailedWrites(World& world, std::ostream& err);

}  // namespace tolvan
