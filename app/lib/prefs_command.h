#pragma once
// `tolvan prefs dump | get KEY | set KEY VALUE | wipe | recover`: read and repair the
// profile store of a data folder from the command line. `set` takes only keys of the
// game's key table and types the value by it.
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvan {

// Exit status: 0 done, 1 `get` found no entry, 2 bad arguments or an unusable store, 3 `get`
// found an entry that cannot be decoded.
int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

}  // namespace tolvan
