#pragma once
// Where the game's log lines go: a file in the profile folder (the last start's kept as
// `tolvan.log.1`), and the terminal only when asked for with --verbose. Errors also go
// to the terminal, since a player running from one should see why something failed.
#include <string>

namespace tolvan {

class World;

inline constexpr const char* kLogFileName = "tolvan.log";

// Routes `world`'s log from now on; lines written before (while the profile opened) are
// copied to the file first. A log file that cannot be written costs nothing but itself.
void RouteLog(World& world, const std::string& dataDir, bool verbose);

}  // namespace tolvan
