#pragma once
// Checks and file operations around the store's SQLite file that must happen before
// SQLite touches it: what the file's header says, making a new store whole, tightening
// file modes, and telling a full disk from damage.
#include <string>

#include "platform/store/sqlite_prefs.h"

namespace tolvan {

// Reads the first 100 bytes of an existing store file without blocking on a FIFO. kNone when the header is one this
// build can read and write; otherwise the fault and a message that names `path`.
StoreFault CheckStoreHeader(const std::string& path, std::string& error);

// Builds an empty store under a temporary name in `dir` and links it to `path`, so a
// kill never leaves a half-made store. A store that appeared meanwhile is kept.
bool CreateStoreFile(const std::string& dir, const std::string& path, std::string& error, StoreFault& fault);

// Store files are private to the player: drops group and other bits from `path` and its
// side files when they carry any.
void TightenStoreModes(const std::string& path);

// True when the file system holding `dir` has no room left.
bool DiskFull(const std::string& dir);

// Removes temporary files (`<name>.new.<pid>` and their side files) left in `dir` by a
// process that no longer runs.
void RemoveStrayTempFiles(const std::string& dir, const std::string& name);

}  // namespace tolvan
